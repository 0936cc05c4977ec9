#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace testsupport {

// Removes everything in the folder, hidden files included, and keeps the
// folder itself (a network share's exported folder stays what its mounts
// point at).
inline void emptyFolder(const QString &path)
{
    const QDir folder(path);
    for (const QString &entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString inside = folder.filePath(entry);
        if (QFileInfo(inside).isDir() && !QFileInfo(inside).isSymLink())
            QDir(inside).removeRecursively();
        else
            QFile::remove(inside);
    }
}

} // namespace testsupport
