#include "common/pathtokens.h"

#include "common/paths.h"

namespace common {
namespace {

// Whether a part between separators, of either kind, is "..".
bool climbsOut(QStringView rest)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && rest[i] != u'/' && rest[i] != u'\\')
            continue;
        if (rest.sliced(start, i - start) == u"..")
            return true;
        start = i + 1;
    }
    return false;
}

// The rest of a path inside the folder; nothing when the path is not inside
// it, or leaves it again through "..".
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
    return climbsOut(rest) ? QStringView() : rest;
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
    // A token names a file inside its folder; one that climbs out of it
    // names nothing.
    if (climbsOut(rest))
        return {};
    return joinPath(clip ? clipartFolder : workingFolder, rest);
}

QString quotesToApostrophes(QString text)
{
    return text.replace(u'"', u'\'');
}

} // namespace common
