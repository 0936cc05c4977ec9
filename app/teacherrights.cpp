#include "app/program.h"

#include "app/waitcursor.h"
#include "settings/settingsplace.h"
#include "settings/teacherpassword.h"

#include <QDir>

namespace app {

bool Program::teacherMayChangeSettings()
{
    if (!settings::teacherPasswordIsSet(m_settings.TeacherPasswordHash))
        return true;
    if (!m_prompts)
        return false;
    const std::optional<QString> password = m_prompts->askTeacherPassword();
    if (!password)
        return false;
    bool matches = false;
    {
        // The check takes its many rounds on purpose: a second or more.
        const WaitCursor wait;
        matches = settings::teacherPasswordMatches(m_settings.TeacherPasswordHash, *password);
    }
    if (matches)
        return true;
    m_prompts->infoBox(language().translateText(wrongPasswordMessage()));
    return false;
}

QString Program::wrongPasswordMessage()
{
    return QStringLiteral("That password is not right.");
}

void Program::applyTeacherOptions(const settings::Settings &chosen)
{
    m_settings = chosen;
    // Links show the arrowheads of the setting, whether or not it changed.
    m_document.resetArrowheads();
    // The file is written at the confirmed exit. A teacher whose choices
    // cannot reach it learns so now, and where, while they hold for the run.
    const QString path = settingsFilePath();
    if (m_prompts && !settings::canWriteSettingsFile(path))
        m_prompts->infoBox(QStringLiteral("The settings cannot be saved in %1. They hold until mindloom closes.")
                               .arg(QDir::toNativeSeparators(path)));
}

} // namespace app
