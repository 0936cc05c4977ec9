#include "storage/plainfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace storage {

PlainFile readPlainFile(const QString &path, qint64 most, bool followLink, const QString &known)
{
    PlainFile read;
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        read.result = errno == ENOENT || errno == ENOTDIR ? PlainFile::Missing : PlainFile::NotPlain;
        return read;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return read;
    }
    struct stat info {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        read.result = PlainFile::NotPlain;
        return read;
    }
    read.identity = u"%1.%2 %3"_s.arg(info.st_mtim.tv_sec).arg(info.st_mtim.tv_nsec).arg(info.st_size);
    if (!known.isEmpty() && read.identity == known) {
        read.result = PlainFile::Unchanged;
        return read;
    }
    // Read one byte beyond the most, in case the file grew since it was measured.
    if (info.st_size <= most)
        read.bytes = file.read(most + 1);
    read.result = info.st_size > most || read.bytes.size() > most ? PlainFile::TooBig : PlainFile::Read;
    return read;
}

} // namespace storage
