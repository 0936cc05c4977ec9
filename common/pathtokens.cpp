#include "common/pathtokens.h"

#include "common/paths.h"

namespace common {
namespace {

QStringView after(const QString &path, const QString &folder)
{
    if (folder.isEmpty() || !path.startsWith(folder))
        return {};
    QStringView rest = QStringView(path).mid(folder.size());
    if (!folder.endsWith(u'/')) {
        if (!rest.startsWith(u'/'))
            return {};
        rest = rest.mid(1);
    }
    return rest;
}

} // namespace

QString toPathToken(const QString &path, const QString &clipartFolder, const QString &workingFolder)
{
    QString token = path;
    if (const QStringView rest = after(path, clipartFolder); !rest.isNull())
        token = QStringLiteral("CLIP") + rest.toString();
    // Tested on the path as given, so a working folder inside the clipart
    // folder still gives a WORK token.
    if (const QStringView rest = after(path, workingFolder); !rest.isNull())
        token = QStringLiteral("WORK") + rest.toString();
    return token;
}

QString fromPathToken(const QString &token, const QString &clipartFolder, const QString &workingFolder)
{
    const bool clip = token.startsWith(u"CLIP");
    if (!clip && !token.startsWith(u"WORK"))
        return token;
    QString rest = token.mid(4);
    rest.replace(u'\\', u'/');
    if (rest.startsWith(u'/'))
        rest.remove(0, 1);
    return joinPath(clip ? clipartFolder : workingFolder, rest);
}

QString quotesToApostrophes(QString text)
{
    return text.replace(u'"', u'\'');
}

} // namespace common
