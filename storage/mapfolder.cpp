#include "storage/mapfolder.h"

#include "common/paths.h"
#include "storage/plainfile.h"
#include "storage/recordformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {
namespace {

const QString kMarker = QStringLiteral(".opening");
// The staging folders openMapFile makes in the data folder.
const QString kStagingPrefix = QStringLiteral(".unpacking.");
// A marker names at most this many files; a map holds far fewer.
constexpr qint64 kMostMarkerBytes = 1024 * 1024;

bool hasEnding(const QString &name, QLatin1StringView ending, QChar letter)
{
    return name.endsWith(ending) && isRecordName(QStringView(name).chopped(ending.size()), letter);
}

// What is at path, never following a link.
mode_t kindAt(const QByteArray &path)
{
    struct stat info {
    };
    return ::lstat(path.constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// Puts the folder's list of names on the disk.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool isMapFileName(const QString &name)
{
    using namespace Qt::StringLiterals;
    return hasEnding(name, ".txt"_L1, u'n') || hasEnding(name, ".txt"_L1, u'c') || hasEnding(name, ".bmp"_L1, u'n') ||
           hasEnding(name, ".wav"_L1, u'n') || name == "backpic.bmp"_L1 || name == "bgcol.bin"_L1 ||
           name == "rtf.rtf"_L1;
}

bool isOwnDataFileName(const QString &name)
{
    return isMapFileName(name) || name == QLatin1StringView("infopw.ptx");
}

QStringList removeOwnDataFiles(const QString &folder, const QStringList &keep)
{
    QStringList failed;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return failed;
    const QSet<QString> kept(keep.cbegin(), keep.cend());
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (isOwnDataFileName(name) && !kept.contains(name))
            names << name;
    }
    ::closedir(dir);
    const QByteArray into = QFile::encodeName(folder) + '/';
    for (const QString &name : std::as_const(names)) {
        const QByteArray path = into + QFile::encodeName(name);
        // A file or a link under one of our names goes; a folder is no file
        // of ours.
        const mode_t kind = kindAt(path);
        if ((kind == S_IFREG || kind == S_IFLNK) && ::unlink(path.constData()) != 0 && errno != ENOENT)
            failed << name;
    }
    return failed;
}

QString MapSwap::markerName()
{
    return kMarker;
}

bool MapSwap::begin(const QString &dataFolder, const QString &staging, const QStringList &names)
{
    const QString stagingName = QFileInfo(staging).fileName();
    if (!stagingName.startsWith(kStagingPrefix) || QFileInfo(staging).absolutePath() != QDir(dataFolder).absolutePath())
        return false;
    // The staged map on the disk before the marker sends a start to it: a
    // power cut must not leave the marker pointing at half-written files.
    const int fd = ::open(QFile::encodeName(staging).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::syncfs(fd) == 0;
    ::close(fd);
    if (!flushed)
        return false;
    QByteArray marker = QFile::encodeName(stagingName) + '\n';
    for (const QString &name : names)
        marker += QFile::encodeName(name) + '\n';
    QString why;
    if (!replaceFile(common::joinPath(dataFolder, kMarker), marker, {}, why))
        return false;
    syncFolder(dataFolder);
    return true;
}

std::optional<QStringList> MapSwap::finish(const QString &dataFolder)
{
    const QString markerPath = common::joinPath(dataFolder, kMarker);
    const PlainFile read = readPlainFile(markerPath, kMostMarkerBytes, false);
    if (read.result == PlainFile::Missing)
        return std::nullopt;
    QStringList lines = QFile::decodeName(read.bytes).split(u'\n', Qt::SkipEmptyParts);
    const QString stagingName = lines.isEmpty() ? QString() : lines.takeFirst();
    const QString staging = common::joinPath(dataFolder, stagingName);
    const bool staged = read.result == PlainFile::Read && stagingName.startsWith(kStagingPrefix) &&
                        common::isBareFileName(stagingName) && kindAt(QFile::encodeName(staging)) == S_IFDIR;
    QStringList failed;
    // Without its staging folder the marker is one whose swap was finished
    // but could not be removed: nothing is left to do.
    if (staged) {
        QStringList names;
        for (const QString &name : std::as_const(lines)) {
            if (isMapFileName(name))
                names << name;
        }
        failed = removeOwnDataFiles(dataFolder, names);
        const QByteArray from = QFile::encodeName(staging) + '/';
        const QByteArray to = QFile::encodeName(dataFolder) + '/';
        for (const QString &name : std::as_const(names)) {
            const QByteArray file = QFile::encodeName(name);
            // Moved in already by a swap that was cut short, or never staged.
            if (kindAt(from + file) != S_IFREG)
                continue;
            // Renamed over whatever has the name, a link included, never
            // through it.
            if (std::rename((from + file).constData(), (to + file).constData()) != 0)
                failed << name;
        }
        syncFolder(dataFolder);
    }
    ::unlink(QFile::encodeName(markerPath).constData());
    syncFolder(dataFolder);
    if (staged)
        QDir(staging).removeRecursively();
    return failed;
}

} // namespace storage
