/*
 * Builds and checks path texts and finds where a program's data and helpers lie. installPrefix
 * recognises an executable folder ending in bin or lib/mindloom. installedDataFolder accepts that
 * prefix only when its share/mindloom exists. programFolderFor, helperProgramsFolder and
 * isInstalledCopy each go through installedDataFolder and fall back to the executable's own
 * folder. Joined paths pass through normalisePath.
 */
#include "common/paths.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace common {

QString normalisePath(const QString &path)
{
    // Every record's path comes through here: most have nothing to remove.
    if (path.indexOf(u"//", 1) < 0)
        return path;
    QString result;
    result.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        // The test i > 1 keeps the second slash of a leading pair: "//srv//d" gives "//srv/d", and
        // "a//b" gives "a/b".
        if (c == u'/' && i > 1 && result.endsWith(u'/'))
            continue;
        result.append(c);
    }
    return result;
}

QString joinPath(const QString &folder, const QString &name)
{
    return normalisePath(folder.endsWith(u'/') ? folder + name : folder + u'/' + name);
}

bool isBareFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
    });
}

QString stripQuotes(const QString &text)
{
    QString result = text;
    if (result.startsWith(u'"'))
        result.remove(0, 1);
    if (result.endsWith(u'"'))
        result.chop(1);
    return result;
}

namespace {

// The install prefix of a program in <prefix>/bin or <prefix>/lib/mindloom,
// or nothing.
QString installPrefix(const QString &executableFolder)
{
    // The folder is made absolute and cleaned first, so a relative folder, or one ending in a
    // separator, still shows its last name.
    QDir dir(QDir::cleanPath(QDir(executableFolder).absolutePath()));
    if (dir.dirName() == u"bin")
        return dir.cdUp() ? dir.path() : QString();
    if (dir.dirName() == u"mindloom" && dir.cdUp() && dir.dirName() == u"lib")
        return dir.cdUp() ? dir.path() : QString();
    return {};
}

} // namespace

QString installedDataFolder(const QString &executableFolder)
{
    const QString prefix = installPrefix(executableFolder);
    if (prefix.isEmpty())
        return {};
    const QString data = joinPath(prefix, QStringLiteral("share/mindloom"));
    return QFileInfo(data).isDir() ? data : QString();
}

bool isInstalledCopy(const QString &programFolder)
{
    // applicationDirPath needs the application object; without one, nothing counts as installed.
    if (programFolder.isEmpty() || !QCoreApplication::instance())
        return false;
    const QString installed = installedDataFolder(QCoreApplication::applicationDirPath());
    // Both folders are compared as canonical paths, so two spellings of one folder match; a folder
    // that does not exist has an empty canonical path and never matches.
    return !installed.isEmpty() &&
           QFileInfo(installed).canonicalFilePath() == QFileInfo(programFolder).canonicalFilePath();
}

QString programFolderFor(const QString &executableFolder)
{
    const QString data = installedDataFolder(executableFolder);
    return data.isEmpty() ? executableFolder : data;
}

QString helperProgramsFolder(const QString &executableFolder)
{
    if (installedDataFolder(executableFolder).isEmpty())
        return executableFolder;
    const QString helpers = joinPath(installPrefix(executableFolder), QStringLiteral("lib/mindloom"));
    // An installed tree without lib/mindloom keeps its helpers beside the executable.
    return QFileInfo(helpers).isDir() ? helpers : executableFolder;
}

QString helperProgramsFolder()
{
    return helperProgramsFolder(QCoreApplication::applicationDirPath());
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("MINDLOOM_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    return programFolderFor(QCoreApplication::applicationDirPath());
}

} // namespace common
