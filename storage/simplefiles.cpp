/*
 * Turns a name typed in the simple file dialog into a map's path in a folder and lists the
 * folder's maps; opening falls back to a listed map whose name differs only in letter case.
 */
#include "storage/simplefiles.h"

#include "common/paths.h"

#include <QDir>
#include <QFileInfo>

namespace storage {

QStringList mapFilesIn(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    // Name filters ignore letter case unless asked not to.
    return QDir(folder).entryList({QStringLiteral("*.mlm")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString simpleFilePath(const QString &folder, const QString &typedName)
{
    if (folder.isEmpty() || !common::isBareFileName(typedName))
        return {};
    const QString name = typedName.endsWith(QLatin1StringView(".mlm")) ? typedName : typedName + QStringLiteral(".mlm");
    return common::joinPath(folder, name);
}

QString simpleOpenPath(const QString &folder, const QString &typedName)
{
    const QString path = simpleFilePath(folder, typedName);
    // A refused name, or a file with exactly that name, needs no search.
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QString wanted = QFileInfo(path).fileName();
    for (const QString &listed : mapFilesIn(folder)) {
        if (listed.compare(wanted, Qt::CaseInsensitive) == 0)
            return common::joinPath(folder, listed);
    }
    // With no match apart from letter case, the exact path is returned unchanged.
    return path;
}

} // namespace storage
