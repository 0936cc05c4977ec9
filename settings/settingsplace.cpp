#include "settings/settingsplace.h"

#include "common/paths.h"
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace settings {

QString systemSettingsFilePath()
{
    const QString folder = qEnvironmentVariable("MINDLOOM_SYSCONFDIR");
    return common::joinPath(folder.isEmpty() ? QStringLiteral("/etc/mindloom") : folder, QStringLiteral("mindloom.ini"));
}

QString findSettingsFile(const QString &programFolder, bool installedCopy)
{
    const QString beside = settingsFilePath(programFolder);
    if (QFileInfo::exists(beside))
        return beside;
    const QString system = systemSettingsFilePath();
    if (QFileInfo::exists(system))
        return system;
    // Even root leaves an installed copy's folder as the package made it.
    if (!installedCopy && canWriteSettingsFile(beside))
        return beside;
    return system;
}

bool canWriteSettingsFile(const QString &path)
{
    const QFileInfo file(path);
    if (file.exists()) {
        // Opened to append and closed at once: the file stays as it was.
        QFile probe(path);
        return file.isFile() && probe.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    // Tried for real in the nearest folder that exists: access rights say
    // nothing for root or a read-only mount. A path under a file fails.
    QFileInfo folder(file.absolutePath());
    while (!folder.exists() && !folder.isRoot())
        folder.setFile(folder.absolutePath());
    if (!folder.isDir())
        return false;
    QTemporaryFile probe(common::joinPath(folder.absoluteFilePath(), QStringLiteral(".probe.XXXXXX")));
    return probe.open();
}

} // namespace settings
