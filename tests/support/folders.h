#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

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

// The network share that scripts/network-share.sh runs a program with: the
// server's folder, its mounts and the script itself (for an outage);
// empty outside the script.
struct ShareRig {
    QString exported;
    QStringList mounts;
    QString script;
    bool running() const { return !exported.isEmpty() && !mounts.isEmpty() && !script.isEmpty(); }
};

inline ShareRig shareRig()
{
    return {qEnvironmentVariable("MINDLOOM_SHARE_EXPORT"),
            qEnvironmentVariable("MINDLOOM_SHARE_MOUNTS").split(u':', Qt::SkipEmptyParts),
            qEnvironmentVariable("MINDLOOM_SHARE_SCRIPT")};
}

} // namespace testsupport
