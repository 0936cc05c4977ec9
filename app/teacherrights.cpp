#include "app/program.h"

#include "settings/teacherpassword.h"

namespace app {

bool Program::teacherMayChangeSettings()
{
    if (!settings::teacherPasswordIsSet(m_settings.TeacherPasswordHash))
        return true;
    if (!m_prompts)
        return false;
    const std::optional<QString> password = m_prompts->askTeacherPassword();
    return password && settings::teacherPasswordMatches(m_settings.TeacherPasswordHash, *password);
}

void Program::applyTeacherOptions(const settings::Settings &chosen)
{
    m_settings = chosen;
    // Links show the arrowheads of the setting, whether or not it changed.
    m_document.resetArrowheads();
}

} // namespace app
