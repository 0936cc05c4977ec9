#include "storage/leftovers.h"

#include "common/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace storage {
namespace {

bool isOurTemporaryName(const QString &name)
{
    static const QRegularExpression ours(QStringLiteral(
        "^(?:\\.[nc]\\d{1,18}\\.(?:txt|bmp|wav)\\.[0-9a-f]{1,16}"  // a record, picture or sound on its way in
        "|\\.bgcol\\.bin\\.[0-9a-f]{1,16}"                 // the page colour
        "|\\.\\.opening\\.[0-9a-f]{1,16}"                   // the marker of a map being opened
        "|\\.unpacking(?:\\.[A-Za-z0-9]{6})?"              // a map file being unpacked
        "|\\.probe\\.[A-Za-z0-9]{6}"                       // a look at whether the folder is writable
        "|.+\\.mlm\\.saving(?:\\.[A-Za-z0-9]{6})?)$"));   // a map file being saved
    return ours.match(name).hasMatch();
}

// The time a file written in the folder now gets; invalid when none can be.
QDateTime folderNow(const QString &folder)
{
    QTemporaryFile probe(common::joinPath(folder, QStringLiteral(".probe.XXXXXX")));
    if (!probe.open() || probe.write("now", 3) != 3 || !probe.flush())
        return {};
    return QFileInfo(probe.fileName()).lastModified();
}

} // namespace

int removeLeftovers(const QString &folder, Leftovers what)
{
    if (folder.isEmpty())
        return 0;
    const QDir dir(folder);
    QList<QFileInfo> candidates;
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral(".*"), QStringLiteral("*.saving*")},
                          QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const bool plain = entry.isFile() || entry.isSymLink();
        if (isOurTemporaryName(entry.fileName()) && (plain || what == Leftovers::FilesAndFolders))
            candidates.append(entry);
    }
    // Most starts find nothing, and write nothing to find it.
    if (candidates.isEmpty())
        return 0;
    const QDateTime now = folderNow(folder);
    if (!now.isValid())
        return 0;
    const QDateTime oldest = now.addSecs(-kLeftoverAgeSeconds);
    int removed = 0;
    for (const QFileInfo &entry : candidates) {
        if (entry.lastModified() >= oldest)
            continue;
        // A link is removed itself, never followed.
        const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                              : QFile::remove(entry.filePath());
        removed += gone ? 1 : 0;
    }
    return removed;
}

} // namespace storage
