/*
 * Lists template groups and templates from folders on disk, and maps their names to what the pupil
 * sees and to the paths of map files and preview pictures. Groups and files share one listing
 * order: by name, ignoring letter case. The preview lookup tries the exact ".bmp" name before a
 * case-insensitive match among the folder's files.
 */
#include "storage/templates.h"

#include "common/paths.h"

#include <QDir>
#include <QFileInfo>

namespace storage {
namespace {

constexpr QDir::SortFlags kListingOrder = QDir::Name | QDir::IgnoreCase;

QString withoutExtension(const QString &fileName)
{
    // Only the last dot counts: "a.b.mlm" gives "a.b", and a name with no dot stays whole.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

} // namespace

QStringList templateGroups(const QString &templatesFolder)
{
    if (templatesFolder.isEmpty())
        return {};
    return QDir(templatesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, kListingOrder);
}

QString groupDisplayName(const QString &folderName)
{
    if (folderName.isEmpty())
        return folderName;
    // Only the first character changes: "maps" becomes "Maps", and the rest keeps its case.
    return folderName.left(1).toUpper() + folderName.mid(1);
}

QStringList templateFiles(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    QDir dir(folder);
    // Maps made on Windows may carry the extension in capitals.
    dir.setNameFilters({QStringLiteral("*.mlm")});
    dir.setFilter(QDir::Files);
    dir.setSorting(kListingOrder);
    return dir.entryList();
}

QString templateDisplayName(const QString &fileName)
{
    return withoutExtension(fileName);
}

QString templatePreviewPath(const QString &folder, const QString &fileName)
{
    const QString wanted = withoutExtension(fileName) + QStringLiteral(".bmp");
    const QString exact = templatePath(folder, wanted);
    if (QFileInfo(exact).isFile())
        return exact;
    // The same name with ".BMP" or ".Bmp", as pictures copied from Windows
    // may have it.
    const QStringList pictures = QDir(folder).entryList({wanted}, QDir::Files, kListingOrder);
    for (const QString &picture : pictures) {
        // The base name must match exactly, so only the extension may differ in letter case.
        if (picture.compare(wanted, Qt::CaseInsensitive) == 0 &&
            withoutExtension(picture) == withoutExtension(fileName))
            return templatePath(folder, picture);
    }
    return {};
}

QString templatePath(const QString &folder, const QString &fileName)
{
    return common::joinPath(folder, fileName);
}

} // namespace storage
