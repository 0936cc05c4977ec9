#include "common/paths.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>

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

QString programFolder()
{
    const QString home = qEnvironmentVariable("MINDLOOM_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    return QCoreApplication::applicationDirPath();
}

} // namespace common
