#include "storage/ziparchive.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {
namespace {

// Each entry's name while it is written; no map holds a file of this name.
const QString kPassingName = QStringLiteral(".unpacking");

// Files smaller than this go into the archive as they are.
constexpr qint64 kStoredBelow = 4096;

bool writeAll(int fd, const char *bytes, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool syncFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && ::fsync(file.handle()) == 0;
}

quint64 little(const char *at, int width)
{
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | quint8(at[i]);
    return value;
}

// What an end record declares of the central directory.
struct Directory {
    quint64 entries = 0;
    quint64 bytes = 0;
    quint64 offset = 0;
};

// The ZIP64 end record that the locator just before the end record at
// `position` points at, if there is one.
std::optional<Directory> zip64Directory(QFile &file, qint64 position)
{
    constexpr qint64 kLocator = 20;
    constexpr qint64 kRecord = 56;
    if (position < kLocator || !file.seek(position - kLocator))
        return std::nullopt;
    const QByteArray locator = file.read(kLocator);
    if (locator.size() != kLocator || !locator.startsWith("PK\x06\x07"))
        return std::nullopt;
    const quint64 at = little(locator.constData() + 8, 8);
    if (at > quint64(position) || !file.seek(qint64(at)))
        return std::nullopt;
    const QByteArray record = file.read(kRecord);
    if (record.size() != kRecord || !record.startsWith("PK\x06\x06"))
        return std::nullopt;
    return Directory{little(record.constData() + 32, 8), little(record.constData() + 40, 8),
                     little(record.constData() + 48, 8)};
}

// The largest central directory that any end record in the file's tail
// declares. libzip settles on one of them; which one, only reading the
// directories would tell, so every one that could be taken counts: one
// whose directory lies before it.
Directory largestDeclaredDirectory(QFile &file)
{
    constexpr qint64 kEnd = 22;
    const qint64 size = file.size();
    const qint64 tailStart = std::max<qint64>(0, size - (kEnd + 0xFFFF));
    if (!file.seek(tailStart))
        return {};
    const QByteArray tail = file.read(size - tailStart);
    Directory largest;
    for (qsizetype at = tail.size() - kEnd; at >= 0; --at) {
        const char *end = tail.constData() + at;
        if (std::memcmp(end, "PK\x05\x06", 4) != 0)
            continue;
        const qint64 position = tailStart + at;
        Directory declared{little(end + 10, 2), little(end + 12, 4), little(end + 16, 4)};
        if (declared.entries == 0xFFFF || declared.bytes == 0xFFFFFFFF || declared.offset == 0xFFFFFFFF) {
            if (const std::optional<Directory> wide = zip64Directory(file, position))
                declared = *wide;
        }
        if (declared.offset > quint64(position) || declared.bytes > quint64(position) - declared.offset)
            continue;
        largest.entries = std::max(largest.entries, declared.entries);
        largest.bytes = std::max(largest.bytes, declared.bytes);
    }
    return largest;
}

} // namespace

ZipArchive::~ZipArchive()
{
    close();
}

bool ZipArchive::fail(const QString &what, int number)
{
    m_error = what;
    m_errorNumber = number;
    return false;
}

bool ZipArchive::isBareFileName(const QString &name)
{
    // Nor a drive letter, which archives made on Windows may carry.
    return common::isBareFileName(name) && !name.contains(u':');
}

bool ZipArchive::create(const QString &path)
{
    close();
    m_target = path;
    // Built beside the map file and renamed over it, so a failed save never
    // destroys the map that was there.
    m_temporary = path + QStringLiteral(".saving");
    int error = 0;
    m_zip = zip_open(QFile::encodeName(m_temporary).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!m_zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString what = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return fail(what, error);
    }
    return true;
}

bool ZipArchive::appendFiles(const QString &pattern, const Only &only)
{
    if (!m_zip)
        return fail(QStringLiteral("No archive"), ZIP_ER_INVAL);
    const QDir folder(m_baseFolder);
    const QStringList files = folder.entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : files) {
        if (only && !only(name))
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        zip_source_t *source = zip_source_file(m_zip, path.constData(), 0, -1);
        if (!source)
            return fail(QString::fromUtf8(zip_strerror(m_zip)), zip_error_code_zip(zip_get_error(m_zip)));
        const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return fail(QString::fromUtf8(zip_strerror(m_zip)), zip_error_code_zip(zip_get_error(m_zip)));
        }
        // A map is hundreds of records of a few hundred bytes: setting up the
        // compressor for each costs far more time than it saves space.
        if (QFileInfo(folder.filePath(name)).size() < kStoredBelow)
            zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    return true;
}

bool ZipArchive::appendBytes(const QString &name, const QByteArray &bytes)
{
    if (!m_zip)
        return fail(QStringLiteral("No archive"), ZIP_ER_INVAL);
    // libzip reads the buffer when the archive is written; it keeps its own copy.
    void *copy = std::malloc(size_t(std::max<qsizetype>(bytes.size(), 1)));
    if (!copy)
        return fail(QStringLiteral("Out of memory"), ZIP_ER_MEMORY);
    std::memcpy(copy, bytes.constData(), size_t(bytes.size()));
    zip_source_t *source = zip_source_buffer(m_zip, copy, zip_uint64_t(bytes.size()), 1);
    if (!source) {
        std::free(copy);
        return fail(QString::fromUtf8(zip_strerror(m_zip)), zip_error_code_zip(zip_get_error(m_zip)));
    }
    const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return fail(QString::fromUtf8(zip_strerror(m_zip)), zip_error_code_zip(zip_get_error(m_zip)));
    }
    if (bytes.size() < kStoredBelow)
        zip_set_file_compression(m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    return true;
}

bool ZipArchive::write()
{
    if (!m_zip)
        return fail(QStringLiteral("No archive"), ZIP_ER_INVAL);
    const bool empty = zip_get_num_entries(m_zip, 0) == 0;
    if (zip_close(m_zip) != 0) {
        const QString what = QString::fromUtf8(zip_strerror(m_zip));
        const int number = zip_error_code_zip(zip_get_error(m_zip));
        zip_discard(m_zip);
        m_zip = nullptr;
        QFile::remove(m_temporary);
        return fail(what, number);
    }
    m_zip = nullptr;
    // libzip writes no file for an archive without entries: make the empty
    // archive itself, its end record alone.
    if (empty) {
        QFile file(m_temporary);
        const QByteArray endRecord("PK\x05\x06" + QByteArray(18, '\0'));
        if (!file.open(QIODevice::WriteOnly) || file.write(endRecord) != endRecord.size())
            return fail(file.errorString(), ZIP_ER_WRITE);
    }
    // On the disk before it takes the old map's place: a power cut must
    // leave the old map or the new one, never a torn file.
    if (!syncFile(m_temporary)) {
        QFile::remove(m_temporary);
        return fail(QStringLiteral("Cannot write %1").arg(m_target), ZIP_ER_WRITE);
    }
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
        QFile::remove(m_temporary);
        return fail(QStringLiteral("Cannot write %1").arg(m_target), ZIP_ER_RENAME);
    }
    return true;
}

void ZipArchive::close()
{
    m_unpackedNames.clear();
    m_kept.clear();
    if (m_zip) {
        zip_discard(m_zip);
        m_zip = nullptr;
        if (!m_temporary.isEmpty())
            QFile::remove(m_temporary);
    }
    m_temporary.clear();
    m_bytes.clear();
}

bool ZipArchive::open(const QString &path)
{
    close();
    // libzip takes an empty file for an empty archive; an empty file is what
    // a crash or a full disk leaves, not a map.
    if (QFileInfo(path).size() == 0)
        return fail(QStringLiteral("Cannot open %1").arg(path), ZIP_ER_NOZIP);
    int error = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot open %1").arg(path), ZIP_ER_OPEN);
    // No map has such a directory: refused before libzip reads it whole.
    const Directory declared = largestDeclaredDirectory(file);
    if (declared.entries > quint64(kMostEntries) || declared.bytes > quint64(kMostDirectoryBytes))
        return fail(QStringLiteral("Too many entries"), ZIP_ER_INCONS);
    if (file.size() <= kReadWholeUpTo && file.seek(0)) {
        m_bytes = file.readAll();
        zip_error_t e;
        zip_error_init(&e);
        zip_source_t *source = zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &e);
        m_zip = source ? zip_open_from_source(source, ZIP_RDONLY, &e) : nullptr;
        if (!m_zip && source)
            zip_source_free(source);
        error = zip_error_code_zip(&e);
        zip_error_fini(&e);
    } else {
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    }
    if (!m_zip)
        return fail(QStringLiteral("Cannot open %1").arg(path), error);
    return true;
}

bool ZipArchive::mayUnpack(const QString &folder, const Limits &limits, const Only &only)
{
    const zip_int64_t entries = zip_get_num_entries(m_zip, 0);
    if (entries < 0)
        return fail(QStringLiteral("Too many entries"), ZIP_ER_INCONS);
    qint64 wanted = 0;
    qint64 declared = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        const bool named = zip_stat_index(m_zip, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_NAME);
        // Only bare names, never anything that could land outside the folder,
        // nor the passing name, which the next entry would remove.
        const QString name = named ? QString::fromUtf8(stat.name) : QString();
        if (!named || !isBareFileName(name) || name.compare(kPassingName, Qt::CaseInsensitive) == 0
            || !(stat.valid & ZIP_STAT_SIZE))
            return fail(QStringLiteral("Not a map file"), ZIP_ER_INCONS);
        if (only && !only(name))
            continue;
        if (++wanted > limits.mostEntries)
            return fail(QStringLiteral("Too many entries"), ZIP_ER_INCONS);
        // Entries may share one compressed stream: what counts is what they
        // unpack to, added up.
        if (stat.size > zip_uint64_t(kLargestEntry) || (declared += qint64(stat.size)) > limits.mostBytes)
            return fail(QStringLiteral("Too big"), ZIP_ER_INCONS);
    }
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesAvailable() < declared)
        return fail(QStringLiteral("Not enough room on the disk"), ZIP_ER_WRITE);
    return true;
}

std::optional<QString> ZipArchive::wantedName(qint64 index, const Only &only) const
{
    const char *name = zip_get_name(m_zip, zip_uint64_t(index), 0);
    if (!name)
        return std::nullopt;
    const QString text = QString::fromUtf8(name);
    if (only && !only(text))
        return std::nullopt;
    return text;
}

std::optional<QString> ZipArchive::extractEntry(qint64 index, const QString &folder, const QString &passing,
                                                const Keep &keep, PlainFile &kept)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0)
        return std::nullopt;
    zip_file_t *entry = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!entry)
        return std::nullopt;
    const QString name = QString::fromUtf8(stat.name);
    const QByteArray path = QFile::encodeName(folder + name);
    const QByteArray passingPath = QFile::encodeName(passing);
    // Written straight under its name when nothing has that name yet, which
    // an exclusive create finds out without ever following a link. A file
    // or link already there is replaced, never written through: the entry
    // is written under a passing name beside it and renamed over it. Not
    // synced to the disk file by file: that took most of the time of
    // opening a map, and the map file is the lasting copy.
    constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    const char *written = path.constData();
    int out = ::open(written, kCreate, 0666);
    if (out < 0 && errno == EEXIST) {
        ::unlink(passingPath.constData());
        written = passingPath.constData();
        out = ::open(written, kCreate, 0666);
    }
    bool ok = out >= 0;
    const bool keeping = keep.names && keep.names(name);
    kept = PlainFile{};
    qint64 total = 0;
    char buffer[64 * 1024];
    zip_int64_t got = 0;
    while (ok && (got = zip_fread(entry, buffer, sizeof buffer)) > 0) {
        total += got;
        // The declared size may lie; the bytes may not run past it, so the
        // entries together never run past what was checked.
        ok = total <= qint64(stat.size) && writeAll(out, buffer, got);
        if (keeping && kept.bytes.size() <= keep.most)
            kept.bytes.append(buffer, qsizetype(std::min<qint64>(got, keep.most + 1 - kept.bytes.size())));
    }
    ok = ok && got == 0;
    zip_fclose(entry);
    // Its identity as the folder holds it, so that it is never read again.
    struct stat info {
    };
    if (ok && keeping)
        ok = ::fstat(out, &info) == 0;
    if (ok && keeping) {
        kept.identity = fileIdentity(info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size);
        kept.file = {quint64(info.st_dev), quint64(info.st_ino),
                     qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec, qint64(info.st_size)};
        kept.result = info.st_size > keep.most ? PlainFile::TooBig : PlainFile::Read;
        if (kept.result == PlainFile::TooBig)
            kept.bytes.clear();
    }
    if (out >= 0)
        ok = ::close(out) == 0 && ok;
    if (ok && written != path.constData())
        ok = std::rename(written, path.constData()) == 0;
    if (!ok && out >= 0)
        ::unlink(written);
    return ok ? std::optional<QString>(name) : std::nullopt;
}

ZipArchive::Unpacked ZipArchive::extractAll(const QString &folder, const Limits &limits, const Keep &keep,
                                            const Only &only)
{
    m_unpackedNames.clear();
    m_kept.clear();
    if (!m_zip) {
        fail(QStringLiteral("No archive"), ZIP_ER_INVAL);
        return Unpacked::Refused;
    }
    QDir().mkpath(folder);
    if (!mayUnpack(folder, limits, only))
        return Unpacked::Refused;
    // The folder's path with its separator, for the entries' bare names.
    const QString into = folder.endsWith(u'/') ? folder : folder + u'/';
    const QString passing = into + kPassingName;
    QSet<QString> written;
    bool whole = true;
    const zip_int64_t entries = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        // Passed over without a byte read: what is no map's never lands
        // beside a pupil's own files.
        if (!wantedName(i, only))
            continue;
        PlainFile kept;
        const std::optional<QString> name = extractEntry(i, into, passing, keep, kept);
        whole = name && whole;
        if (name && kept.result != PlainFile::Missing)
            m_kept.insert(*name, std::move(kept));
        if (name && !written.contains(*name)) {
            written.insert(*name);
            m_unpackedNames.append(*name);
        }
    }
    if (whole)
        return Unpacked::Whole;
    fail(QStringLiteral("Some entries could not be unpacked"), ZIP_ER_INCONS);
    return Unpacked::Partly;
}

} // namespace storage
