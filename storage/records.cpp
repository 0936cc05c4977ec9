/*
 * Keeps the working folder's idea and link records as small text files, writing each whole through
 * replaceFile, deleting it with its picture and sound, and reading the folder back by listing
 * plain files with record names and reading each one at no more than kMostRecordBytes. The SHA-1
 * digest of every version this copy reads or writes is remembered per record name in m_versions,
 * so a later read can tell this copy's own versions from anyone else's. A record that cannot be
 * taken goes into m_refused under its file identity and is not read again until that identity
 * changes. Stamps are a file's time and size, with a digest added while that time lies within
 * kCoarseNs of the folder time last given to setFolderModified. The host supplies the folder and
 * takes every error report.
 */
#include "storage/records.h"

#include "common/numbers.h"
#include "common/paths.h"
#include "common/sequentialinput.h"
#include "common/textfile.h"
#include "storage/mapfolder.h"
#include "storage/plainfile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace storage {
namespace {

// Its four characters are what every chopped(4) in this file removes.
const QString kTxt = QStringLiteral(".txt");

bool isIdeaName(const QString &name)
{
    return isRecordName(name, u'n');
}

// Twenty raw bytes: kept as-is as a version key in m_versions, and written as 40 hex digits inside
// stamps.
QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QString withDigest(const QString &identity, const QByteArray &bytes)
{
    // A stamp "seconds.ns size" becomes three space-separated parts. hasDigest and sameVersion
    // count on the digest being the only part after the second space.
    return identity + u' ' + QString::fromLatin1(digestOf(bytes).toHex());
}

// The record's name from its path in the working folder.
QString nameOf(const QString &path)
{
    // Precondition: the path ends in ".txt". For example, ".../n12.txt" gives "n12".
    return QFileInfo(path).fileName().chopped(4);
}

} // namespace

QByteArray backgroundColourBytes(Colour colour)
{
    // For example, colour 255 gives the bytes "255" in quotes followed by CR LF, which
    // loadBackgroundColour reads back as its first item.
    return '"' + QByteArray::number(colour) + "\"\r\n";
}

Records::Records(RecordsHost &host) : m_host(host)
{
    // Refusal ages in refusedFile are measured on this clock, so it must run from construction.
    m_clock.start();
}

QString Records::folder() const
{
    return m_host.workingFolder().path;
}

QString Records::recordPath(const QString &name) const
{
    return common::joinPath(m_host.workingFolder().path, name + kTxt);
}

bool Records::amongLatest(qint64 modifiedNs) const
{
    // False until setFolderModified has named the current working folder. Example: with the folder
    // at 100 s, a record at 97.5 s is among the latest (97.5e9 >= 100e9 - 3e9), while one at 96 s
    // is not. Any time after the folder's is among the latest too.
    return !m_timedFolder.isEmpty() && m_timedFolder == folder() && modifiedNs >= m_folderModifiedNs - kCoarseNs;
}

QString Records::stampOf(const PlainFile &read) const
{
    if (!amongLatest(read.file.modifiedNs))
        return read.identity;
    return withDigest(read.identity, read.bytes);
}

bool Records::hasDigest(const QString &stamp)
{
    // An identity holds one space and the digest adds a second, so two or more spaces mean a
    // digest.
    return stamp.count(u' ') >= 2;
}

QString Records::withoutDigest(const QString &stamp)
{
    // Keeps fields 0 and 1, the time and the size.
    return hasDigest(stamp) ? stamp.section(u' ', 0, 1) : stamp;
}

bool Records::settled(const QString &stamp) const
{
    // "seconds.nanoseconds size ..."
    const QStringView time = QStringView(stamp).left(stamp.indexOf(u' '));
    // A time with no dot, as in an empty stamp, is never settled. The part after the dot is read
    // as a count of nanoseconds, so "12.000000250" gives 12e9 + 250.
    const qsizetype dot = time.indexOf(u'.');
    if (dot < 0)
        return false;
    const qint64 ns = time.left(dot).toLongLong() * 1'000'000'000 + time.mid(dot + 1).toLongLong();
    return !amongLatest(ns);
}

QString Records::writtenStamp(const QString &name, const QByteArray &bytes)
{
    struct stat info {
    };
    // The file is only looked at, never read back: the digest is of the bytes handed in, so a
    // rewrite by someone else shows as a different digest.
    if (::stat(QFile::encodeName(recordPath(name)).constData(), &info) != 0) {
        Q_EMIT redNotice(QStringLiteral("NOT EXIST"));
        return {};
    }
    return withDigest(fileIdentity(info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size), bytes);
}

void Records::noteVersion(const QString &path, const QByteArray &bytes, bool inFolder)
{
    Versions &versions = m_versions[nameOf(path)];
    const QByteArray digest = digestOf(bytes);
    // Removing before appending keeps each digest once, newest last. Past kMostVersions (8) the
    // oldest falls off. inFolder is only ever turned on here, never off.
    versions.digests.removeAll(digest);
    versions.digests.append(digest);
    if (versions.digests.size() > kMostVersions)
        versions.digests.removeFirst();
    versions.inFolder = versions.inFolder || inFolder;
}

bool Records::isOwnVersion(const QString &name, const QByteArray &bytes) const
{
    const auto versions = m_versions.constFind(name);
    return versions != m_versions.cend() && versions->digests.contains(digestOf(bytes));
}

bool Records::wasInFolder(const QString &name) const
{
    const auto versions = m_versions.constFind(name);
    return versions != m_versions.cend() && versions->inFolder;
}

Records::Held Records::held(const QString &name) const
{
    // Unlike stampOf, a held record always carries a digest.
    const PlainFile read = readPlainFile(recordPath(name), kMostRecordBytes, false);
    Held held;
    if (read.result == PlainFile::Read) {
        held.state = Held::Read;
        held.bytes = read.bytes;
        held.stamp = withDigest(read.identity, read.bytes);
    } else if (read.result != PlainFile::Missing || !isGone(name)) {
        held.state = Held::Unreadable;
    }
    return held;
}

bool Records::sameVersion(const QString &a, const QString &b)
{
    // A stamp is "seconds.nanoseconds size", and then perhaps " digest".
    const auto digestAt = [](const QString &stamp) {
        const qsizetype space = stamp.indexOf(u' ');
        // Index of the second space, where the digest starts, or -1 when the stamp has none.
        return space < 0 ? qsizetype(-1) : stamp.indexOf(u' ', space + 1);
    };
    const qsizetype da = digestAt(a);
    const qsizetype db = digestAt(b);
    if (da >= 0 && db >= 0)
        return a == b;
    // With at most one digest present, only time and size are compared. So "5.0 10" and "5.0 10
    // ab12" are the same version, but two different digests never are.
    return QStringView(a).left(da < 0 ? a.size() : da) == QStringView(b).left(db < 0 ? b.size() : db);
}

QString Records::timeStamp(const QString &path, bool digest) const
{
    struct stat info {
    };
    // A file that cannot be looked at gives an empty stamp, which is how a missing file shows.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // When the read for the digest fails, the stamp falls back to the undigested time and size
    // from stat.
    if (digest || amongLatest(qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec)) {
        const PlainFile read = readPlainFile(path, kMostRecordBytes, true);
        if (read.result == PlainFile::Read)
            return withDigest(read.identity, read.bytes);
    }
    return fileIdentity(info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size);
}

bool Records::isGone(const QString &name) const
{
    struct stat info {
    };
    // Only ENOENT counts as gone. A refused or unreachable share gives other errors, and the
    // record is then not taken as deleted.
    return ::stat(QFile::encodeName(recordPath(name)).constData(), &info) != 0 && errno == ENOENT;
}

QString Records::fileDateTimeIfFileExists(const QString &path)
{
    const QString stamp = timeStamp(path);
    if (stamp.isEmpty())
        Q_EMIT redNotice(QStringLiteral("NOT EXIST"));
    return stamp;
}

bool Records::write(const QString &name, const QByteArray &bytes, bool delay)
{
    const QString procedure = isIdeaName(name) ? QStringLiteral("saveIdeaData") : QStringLiteral("saveLineData");
    WorkingFolder &folder = m_host.workingFolder();
    // An empty or relative folder is refused before any path is built from it.
    if (!QDir::isAbsolutePath(folder.path)) {
        m_host.reportError(procedure, QStringLiteral("Path not found"));
        return false;
    }
    // Only our own names become paths.
    if (!isRecordName(name, u'n') && !isRecordName(name, u'c')) {
        m_host.reportError(procedure, QStringLiteral("Bad file name"));
        return false;
    }
    // busy stays set for the whole replace, delay included, and is cleared whatever the outcome.
    folder.busy = true;
    // Tried, the version is this copy's own even if the write seems to fail:
    // it may have reached the folder as the connection broke.
    noteVersion(recordPath(name), bytes, false);
    Q_EMIT aboutToTouch();
    QString why;
    const bool ok = replaceFile(
        recordPath(name), bytes,
        [&] {
            if (!delay || folder.writeDelay <= 0)
                return;
            // writeDelay is in seconds and the wait is in milliseconds, slept in chunks of what
            // remains (at least 1 ms). Each delayed write lowers the delay by 0.1, never below 0:
            // a delay of 0.3 waits 300 ms, and the next about 200 ms.
            QDeadlineTimer wait(static_cast<qint64>(folder.writeDelay * 1000));
            while (!wait.hasExpired())
                QThread::msleep(static_cast<unsigned long>(std::max<qint64>(1, wait.remainingTime())));
            folder.writeDelay = std::max(0.0F, folder.writeDelay - 0.1F);
        },
        why);
    // The map has changed whether or not its folder could keep the change:
    // "Save?" must be offered either way.
    folder.mapChanged = true;
    folder.busy = false;
    if (ok) {
        m_unwritten.remove(name);
        m_versions[name].inFolder = true;
    } else
        m_unwritten.insert(name);
    // touched always follows aboutToTouch, and written comes before the outcome signals and the
    // error report.
    Q_EMIT touched();
    Q_EMIT written();
    if (!ok) {
        Q_EMIT writeFailed(name);
        m_host.reportError(procedure, why);
    } else {
        Q_EMIT reached(name);
    }
    return ok;
}

bool Records::remove(const QString &name, const std::function<bool(const QString &path)> &discard)
{
    const QString folder = m_host.workingFolder().path;
    // An unusable folder or a name that is not ours has no record to delete, and this counts as
    // success.
    if (!QDir::isAbsolutePath(folder) || (!isRecordName(name, u'n') && !isRecordName(name, u'c')))
        return true;
    QFile record(recordPath(name));
    // A record not found in a folder that cannot be reached is not gone.
    if (!record.exists() && !QFileInfo(folder).isDir()) {
        m_host.reportError(isIdeaName(name) ? QStringLiteral("deleteNode") : QStringLiteral("deleteLink"),
                           QStringLiteral("Path not found"));
        return false;
    }
    if (record.exists()) {
        Q_EMIT aboutToTouch();
        const bool gone = record.remove();
        Q_EMIT touched();
        if (!gone) {
            // A link that cannot be deleted returns false without a report. Only an idea's failure
            // is reported.
            if (isIdeaName(name))
                m_host.reportError(QStringLiteral("deleteNode"), record.errorString());
            return false;
        }
    }
    // Once the record file is gone, its unwritten mark and remembered versions go with it.
    m_unwritten.remove(name);
    m_versions.remove(name);
    if (!isIdeaName(name))
        return true;
    for (const QString &ending : {QStringLiteral(".bmp"), QStringLiteral(".wav")}) {
        const QString path = common::joinPath(folder, name + ending);
        QFile file(path);
        // A missing file counts as gone. The loop stops at the first file that stays, so the
        // ".wav" is not touched when the ".bmp" remains.
        const bool gone = !file.exists() || (discard ? discard(path) : file.remove());
        if (!gone) {
            m_host.reportError(QStringLiteral("deleteNode"), QStringLiteral("Path/File access error"));
            return false;
        }
    }
    return true;
}

QStringList Records::unwritten() const
{
    QStringList names(m_unwritten.cbegin(), m_unwritten.cend());
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const bool ideaA = isIdeaName(a);
        // Ideas sort before links, then plain string order, so "n10" comes before "n9".
        return ideaA != isIdeaName(b) ? ideaA : a < b;
    });
    return names;
}

QString Records::notKeptNotice()
{
    return QStringLiteral("This map cannot be kept on this computer. Save it before you leave!");
}

std::optional<QByteArray> Records::folderRecord(const QString &name) const
{
    const PlainFile read = readPlainFile(recordPath(name), kMostRecordBytes, false);
    if (read.result != PlainFile::Read)
        return std::nullopt;
    return read.bytes;
}

std::optional<QStringList> Records::list(const QString &pattern, const QString &mustHold) const
{
    const QString path = m_host.workingFolder().path;
    if (path.isEmpty())
        return std::nullopt;
    // Read with readdir, which tells a folder that could not be read to
    // the end from an empty one.
    DIR *folder = ::opendir(QFile::encodeName(path).constData());
    if (!folder)
        return std::nullopt;
    // Only the pattern's first character is used, so the pattern must be non-empty and begin with
    // "n" or "c".
    const QChar letter = pattern.front();
    const int folderFd = ::dirfd(folder);
    QStringList files;
    bool held = mustHold.isEmpty();
    for (;;) {
        // Reset before each readdir so that a null return can be told apart: the end of the folder
        // leaves errno at 0, and a read error sets it.
        errno = 0;
        const dirent *entry = ::readdir(folder);
        if (!entry)
            break;
        const QString name = QFile::decodeName(entry->d_name);
        // The marker entry only proves the folder is the right one. It is never listed, even if it
        // has a record name.
        if (!held && name == mustHold) {
            held = true;
            continue;
        }
        // Names are "n" or "c" and a number, ".txt" as we write it; anything
        // else is no record of ours and never becomes part of a path.
        if (!name.endsWith(kTxt) || !isRecordName(name.chopped(4), letter))
            continue;
        // Plain files only: a link under a record's name would lead the
        // readers out of the folder.
        bool plain = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            // When the folder does not report a type, the entry is looked at without following a
            // link.
            plain = ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
        }
        if (plain)
            files << name;
    }
    // Taken before closedir, which may change errno.
    const bool whole = errno == 0;
    ::closedir(folder);
    if (!whole || !held)
        return std::nullopt;
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<QByteArray> Records::readRecord(const QString &path, const QString &procedure, PlainFile &read)
{
    // A file refused before is only looked at: a folder full of files that
    // are no records costs a look at each, not a read.
    read = readPlainFile(path, kMostRecordBytes, false, refusedFile(path));
    // Counts only full reads, not looks at refused files or failures.
    if (read.result == PlainFile::Read)
        ++m_filesRead;
    return takeRecord(path, procedure, read);
}

std::optional<QByteArray> Records::takeRecord(const QString &path, const QString &procedure, const PlainFile &read)
{
    if (read.result == PlainFile::Missing) {
        // A missing file drops its refusal, so a record made again later under the same path is
        // read fresh.
        m_refused.remove(path);
        if (!procedure.isEmpty())
            m_host.reportError(procedure, QStringLiteral("File not found"));
        return std::nullopt;
    }
    // A file refused before is not read or reported again until it changes.
    if (read.result == PlainFile::Unchanged || refusedFile(path) == read.file)
        return std::nullopt;
    if (read.result == PlainFile::Read)
        return read.bytes;
    // Half read, or not read, for a reason that may pass: tried again at
    // the next look, not refused until it changes.
    if (read.transient) {
        if (!procedure.isEmpty())
            m_host.reportError(procedure, QStringLiteral("Path/File access error"));
        return std::nullopt;
    }
    // Neither missing, passing nor read: refused under its current identity with a reason.
    refuse(path, read, procedure,
           read.result == PlainFile::TooBig ? QStringLiteral("Record too big")
                                            : QStringLiteral("Bad file name or number"));
    return std::nullopt;
}

void Records::refuse(const QString &path, const PlainFile &read, const QString &procedure, const QString &why)
{
    // Only what was read whole is refused for good: fewer bytes than the
    // file's size may be a network share's passing view of it.
    const bool whole = read.result != PlainFile::Read || read.bytes.size() == read.file.size;
    m_refused.insert(path, {read.file, m_clock.elapsed(), !whole});
    if (!procedure.isEmpty())
        m_host.reportError(procedure, why);
}

std::optional<FileIdentity> Records::refusedFile(const QString &path) const
{
    const auto refused = m_refused.constFind(path);
    // A lapsed refusal acts as none, so the file is read again at the next look.
    if (refused == m_refused.cend() || (refused->lapses && m_clock.elapsed() - refused->atMs >= kRefusalMs))
        return std::nullopt;
    return refused->file;
}

int Records::takeFilesRead()
{
    // Returns the count and resets it to 0 in one step.
    return std::exchange(m_filesRead, 0);
}

std::optional<IdeaRecord> Records::readIdea(const QString &tag, const QString &procedure, QString &stamp)
{
    // The tag is checked before it becomes part of a path.
    if (!isIdeaName(tag))
        return std::nullopt;
    const QString path = recordPath(tag);
    PlainFile read;
    const std::optional<QByteArray> bytes = readRecord(path, procedure, read);
    return takeIdea(path, procedure, read, bytes, stamp);
}

std::optional<IdeaRecord> Records::takeIdea(const QString &path, const QString &procedure, const PlainFile &read,
                                            const std::optional<QByteArray> &bytes, QString &stamp)
{
    // Stamped as the file was opened, with what was read from it: a record
    // rewritten meanwhile shows another stamp at the next poll.
    stamp = read.result == PlainFile::Missing ? QString() : stampOf(read);
    if (!bytes)
        return std::nullopt;
    std::optional<IdeaRecord> record = readIdeaRecord(*bytes);
    if (!record) {
        // A record short of its 17 values is refused under this identity. When its writer
        // finishes, the identity changes and the record is read again.
        refuse(path, read, procedure, QStringLiteral("Input past end of file"));
        return std::nullopt;
    }
    // A taken record clears any refusal and is noted as a version the folder held.
    m_refused.remove(path);
    noteVersion(path, *bytes, true);
    return record;
}

std::optional<LinkRecord> Records::readLink(const QString &name, QString &stamp)
{
    if (!isRecordName(name, u'c'))
        return std::nullopt;
    const QString path = recordPath(name);
    PlainFile read;
    // Links are read with no procedure, so their failures are never reported.
    const std::optional<QByteArray> bytes = readRecord(path, QString(), read);
    return takeLink(path, read, bytes, stamp);
}

std::optional<LinkRecord> Records::takeLink(const QString &path, const PlainFile &read,
                                            const std::optional<QByteArray> &bytes, QString &stamp)
{
    stamp = read.result == PlainFile::Missing ? QString() : stampOf(read);
    if (!bytes)
        return std::nullopt;
    LinkRecord r = readLinkRecord(*bytes);
    // Ends that name no idea the program could ever have, or one idea twice,
    // give no line to draw.
    if (!isIdeaName(r.end1) || !isIdeaName(r.end2) || r.end1 == r.end2) {
        // Refused silently: an empty procedure reports nothing.
        refuse(path, read, QString(), QString());
        return std::nullopt;
    }
    m_refused.remove(path);
    noteVersion(path, *bytes, true);
    return r;
}

FolderRecords Records::readFolder(const QString &mustHold)
{
    FolderRecords found;
    const std::optional<QStringList> ideas = list(QStringLiteral("n*.txt"), mustHold);
    // Without the idea listing nothing is read, links included, and whole stays false.
    if (!ideas) {
        m_host.reportError(QStringLiteral("lookForNewNodeData"), QStringLiteral("Path not found"));
        return found;
    }
    const std::optional<QStringList> links = list(QStringLiteral("c*.txt"), mustHold);
    // A failed link listing still lets the ideas through, but whole stays false.
    if (!links)
        m_host.reportError(QStringLiteral("lookForNewLineData"), QStringLiteral("Path not found"));
    const QString procedure = QStringLiteral("AddNodeFromFile");
    for (const QString &file : *ideas) {
        found.listed.insert(file);
        const QString tag = file.chopped(4);
        QString stamp;
        if (std::optional<IdeaRecord> record = readIdea(tag, procedure, stamp))
            found.ideas.append({tag, std::move(*record), stamp});
    }
    // An unlisted links kind reads as no links.
    for (const QString &file : links.value_or(QStringList())) {
        found.listed.insert(file);
        const QString name = file.chopped(4);
        QString stamp;
        if (std::optional<LinkRecord> record = readLink(name, stamp))
            found.links.append({name, std::move(*record), stamp});
    }
    found.whole = links.has_value();
    return found;
}

bool Records::isRecordFileName(const QString &fileName)
{
    if (!fileName.endsWith(kTxt))
        return false;
    const QStringView name = QStringView(fileName).chopped(4);
    return isRecordName(name, u'n') || isRecordName(name, u'c');
}

FolderRecords Records::takeFolder(const QMap<QString, PlainFile> &files)
{
    // As readFolder reads them: ideas before links, each kind in name order.
    FolderRecords found;
    const QString procedure = QStringLiteral("AddNodeFromFile");
    // The outer loop over letters puts ideas before links, and QMap's key order gives name order
    // within each kind. Nothing is read again here, so m_filesRead is not counted.
    for (const QChar letter : {u'n', u'c'}) {
        for (auto file = files.cbegin(); file != files.cend(); ++file) {
            const QString name = file.key().chopped(4);
            if (!file.key().endsWith(kTxt) || !isRecordName(name, letter))
                continue;
            found.listed.insert(file.key());
            const QString path = recordPath(name);
            // Only ideas report through takeRecord, as readFolder does. Link failures stay silent.
            const std::optional<QByteArray> bytes = takeRecord(path, letter == u'n' ? procedure : QString(), *file);
            QString stamp;
            if (letter == u'n') {
                if (std::optional<IdeaRecord> record = takeIdea(path, procedure, *file, bytes, stamp))
                    found.ideas.append({name, std::move(*record), stamp});
            } else if (std::optional<LinkRecord> record = takeLink(path, *file, bytes, stamp)) {
                found.links.append({name, std::move(*record), stamp});
            }
        }
    }
    // Always whole: there is no listing here that could fail.
    found.whole = true;
    return found;
}

void Records::clearFolder()
{
    // A copy, so that the path compared below stays as it was on entry.
    const WorkingFolder folder = m_host.workingFolder();
    const QDir working(folder.path);
    // Only the local data folder is emptied, never a shared one, and only of
    // the program's own files.
    if (folder.path == folder.localDataFolder && QDir::isAbsolutePath(folder.path))
        removeOwnDataFiles(folder.path);
    m_refused.clear();
    m_unwritten.clear();
    m_versions.clear();
    // Set through the host's folder, since the local copy would not keep it.
    m_host.workingFolder().mapChanged = false;
    // A shared folder's rtf.rtf is the group's text: a pupil's New or Open
    // leaves it.
    if (folder.path == folder.localDataFolder && QDir::isAbsolutePath(folder.path))
        QFile::remove(working.filePath(QStringLiteral("rtf.rtf")));
}

void Records::saveBackgroundColour(Colour colour)
{
    const QString &folder = m_host.workingFolder().path;
    // With no usable folder the colour is simply not saved. A failed replace is ignored too, and
    // its reason dropped.
    if (!QDir::isAbsolutePath(folder))
        return;
    QString why;
    replaceFile(common::joinPath(folder, QStringLiteral("bgcol.bin")), backgroundColourBytes(colour), {}, why);
}

std::optional<Colour> Records::loadBackgroundColour() const
{
    const QString path = common::joinPath(m_host.workingFolder().path, QStringLiteral("bgcol.bin"));
    const PlainFile read = readPlainFile(path, kMostRecordBytes, false);
    if (read.result != PlainFile::Read)
        return std::nullopt;
    const QStringList items = common::readSequentialItems(common::decodeText(read.bytes), 1);
    // No first item, or an empty one, means no colour is held.
    if (items.isEmpty() || items.first().isEmpty())
        return std::nullopt;
    // A first item that is not a whole number reads as 0.
    return common::wholeNumber32(items.first()).value_or(0);
}

} // namespace storage
