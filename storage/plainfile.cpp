#include "storage/plainfile.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {

QString fileIdentity(qint64 seconds, qint64 nanoseconds, qint64 size)
{
    // Made for every record read or unpacked, so written out digit by
    // digit: several times quicker than QString::arg. "seconds.ns size".
    char text[64];
    char *at = text;
    const char separators[] = {'.', ' ', '\0'};
    const qint64 numbers[] = {seconds, nanoseconds, size};
    for (int i = 0; i < 3; ++i) {
        const std::to_chars_result written = std::to_chars(at, std::end(text) - 1, numbers[i]);
        if (written.ec != std::errc())
            return {};
        at = written.ptr;
        *at = separators[i];
        ++at;
    }
    return QString::fromLatin1(text, at - text - 1);
}

size_t qHash(const FileIdentity &file, size_t seed) noexcept
{
    return qHashMulti(seed, file.device, file.inode, file.modifiedNs, file.size);
}

namespace {

// Opens the file without waiting and takes its identity; -1 (with the
// result) when it is no plain file.
int openPlainFile(const QString &path, bool followLink, PlainFile &read)
{
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        const int error = errno;
        read.result = error == ENOENT || error == ENOTDIR ? PlainFile::Missing : PlainFile::NotPlain;
        // A link in the name, a device, a folder or a file nobody may read
        // stays what it is; anything else may be a share that went away.
        read.transient = read.result == PlainFile::NotPlain && error != ELOOP && error != ENXIO &&
                         error != EISDIR && error != EACCES && error != EPERM;
        return -1;
    }
    struct stat info {
    };
    const bool measured = ::fstat(fd, &info) == 0;
    if (!measured || !S_ISREG(info.st_mode)) {
        ::close(fd);
        read.result = PlainFile::NotPlain;
        read.transient = !measured;
        return -1;
    }
    read.identity = fileIdentity(info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size);
    read.file = {quint64(info.st_dev), quint64(info.st_ino),
                 qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec, qint64(info.st_size)};
    read.result = PlainFile::Found;
    return fd;
}

} // namespace

PlainFile lookAtPlainFile(const QString &path, bool followLink)
{
    PlainFile read;
    const int fd = openPlainFile(path, followLink, read);
    if (fd >= 0)
        ::close(fd);
    return read;
}

PlainFile readPlainFile(const QString &path, qint64 most, bool followLink, const std::optional<FileIdentity> &known)
{
    PlainFile read;
    const int fd = openPlainFile(path, followLink, read);
    if (fd < 0)
        return read;
    if (known && read.file == *known) {
        ::close(fd);
        read.result = PlainFile::Unchanged;
        return read;
    }
    const qint64 size = read.file.size;
    // Read one byte beyond the most, in case the file grew since it was measured.
    if (size <= most) {
        read.bytes.resize(qsizetype(size) + 1);
        qsizetype got = 0;
        bool failed = false;
        while (got < read.bytes.size() && got <= most) {
            const ssize_t n = ::read(fd, read.bytes.data() + got, size_t(read.bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            failed = n < 0;
            if (n <= 0)
                break;
            got += n;
            if (got == read.bytes.size() && got <= most)
                read.bytes.resize(std::min<qint64>(got * 2, most + 1));
        }
        read.bytes.truncate(got);
        // Half a file is no version of it: a read that failed, or a file
        // that ends before its size (a share's cache as the share comes
        // back), is read again later. Our writers never shorten a file in
        // place.
        if (failed || got < size) {
            ::close(fd);
            read.bytes.clear();
            read.result = PlainFile::NotPlain;
            read.transient = true;
            return read;
        }
    }
    ::close(fd);
    read.result = size > most || read.bytes.size() > most ? PlainFile::TooBig : PlainFile::Read;
    return read;
}

int copyPlainFiles(const QString &from, const QString &to, const QStringList &names, qint64 mostEach,
                   qint64 mostInAll)
{
    QList<std::pair<QString, qint64>> files;
    for (const QString &name : names)
        files.append({name, mostEach});
    return int(copyPlainFiles(from, to, files, mostInAll).size());
}

QStringList copyPlainFiles(const QString &from, const QString &to, const QList<std::pair<QString, qint64>> &files,
                           qint64 mostInAll)
{
    QStringList leftBehind;
    for (const auto &[name, mostEach] : files) {
        const QString source = common::joinPath(from, name);
        const qint64 most = std::min(mostEach, mostInAll);
        // Looked at first, so that a file too big is never read.
        const PlainFile look = lookAtPlainFile(source, false);
        if (look.result != PlainFile::Found)
            continue;
        const PlainFile read = look.file.size <= most ? readPlainFile(source, most, false) : look;
        QString why;
        if (read.result == PlainFile::Read && replaceFile(common::joinPath(to, name), read.bytes, {}, why))
            mostInAll -= read.bytes.size();
        else if (read.result != PlainFile::Missing && read.result != PlainFile::NotPlain)
            leftBehind.append(name);
    }
    return leftBehind;
}

bool replaceFile(const QString &path, const QByteArray &bytes, const std::function<void()> &whileOpen, QString &why)
{
    const QFileInfo target(path);
    const QString temporary = target.dir().filePath(u'.' + target.fileName() + u'.' +
                                                    QString::number(QRandomGenerator::system()->generate64(), 16));
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        why = file.errorString();
        return false;
    }
    const auto systemError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    bool ok = file.write(bytes) == bytes.size() && file.flush();
    if (!ok)
        why = file.errorString();
    if (ok && whileOpen)
        whileOpen();
    if (ok && ::fsync(file.handle()) != 0) {
        why = systemError();
        ok = false;
    }
    file.close();
    if (ok && ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        why = systemError();
        ok = false;
    }
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

} // namespace storage
