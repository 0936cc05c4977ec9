#include "app/program.h"

#include "common/paths.h"
#include "text/richtext.h"
#include "text/rtfwriter.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace app {
namespace {

QString textFilePath(const QString &folder)
{
    return common::joinPath(folder, QStringLiteral("rtf.rtf"));
}

std::optional<QByteArray> fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > text::kMostRtfFileBytes)
        return std::nullopt;
    return file.readAll();
}

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The pupil's name as part of a file name: letters, digits, blanks and
// dashes only, so that it never leads out of the folder.
QString fileNamePart(const QString &name)
{
    QString part;
    for (const QChar c : name) {
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_')
            part += c;
    }
    part = part.trimmed();
    return part.isEmpty() ? QStringLiteral("pupil") : part;
}

} // namespace

QString Program::textKeptBesideNotice(const QString &fileName)
{
    return QStringLiteral("Someone else changed the group's text meanwhile, so yours was kept beside it as %1.")
        .arg(fileName);
}

bool Program::saveWritingText()
{
    if (text::plainText(m_text).isEmpty())
        return true;
    const QString folder = m_folder.path;
    if (!QDir::isAbsolutePath(folder))
        return false;
    const QByteArray rtf = text::writeRtf(m_text);
    const QString path = textFilePath(folder);
    if (m_access.sharedMode) {
        // The group's text is written only with something new of this
        // pupil's, and never over somebody else's newer text.
        if (rtf == m_textAsLoaded)
            return true;
        if (fileBytes(path) != m_textFileBytes) {
            const QString name = QStringLiteral("rtf-%1.rtf").arg(fileNamePart(m_access.userName));
            if (!writeWhole(common::joinPath(folder, name), rtf))
                return false;
            m_textAsLoaded = rtf;
            if (m_prompts)
                m_prompts->infoBox(m_language.translateText(textKeptBesideNotice(QStringLiteral("%1"))).arg(name));
            return true;
        }
    }
    if (!writeWhole(path, rtf))
        return false;
    m_textFileBytes = rtf;
    m_textAsLoaded = rtf;
    return true;
}

void Program::loadWritingText()
{
    // Without a file there, the text stays (moving a map into a shared
    // folder leaves it in the old one), and counts as unchanged.
    m_textFileBytes = fileBytes(textFilePath(m_folder.path));
    if (m_textFileBytes)
        text::setTextRtf(m_text, *m_textFileBytes);
    m_textAsLoaded = text::writeRtf(m_text);
}

void Program::clearWritingText()
{
    m_text.clear();
    m_textFileBytes.reset();
    m_textAsLoaded = text::writeRtf(m_text);
}

bool Program::saveTextAs(const QString &path)
{
    return text::saveFile(m_text, path);
}

} // namespace app
