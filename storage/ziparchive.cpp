#include "storage/ziparchive.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <cstdio>

namespace storage {
namespace {

// Files smaller than this go into the archive as they are.
constexpr qint64 kStoredBelow = 4096;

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

bool ZipArchive::appendFiles(const QString &pattern)
{
    if (!m_zip)
        return fail(QStringLiteral("No archive"), ZIP_ER_INVAL);
    const QDir folder(m_baseFolder);
    const QStringList files = folder.entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : files) {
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
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
        QFile::remove(m_temporary);
        return fail(QStringLiteral("Cannot write %1").arg(m_target), ZIP_ER_RENAME);
    }
    return true;
}

void ZipArchive::close()
{
    if (m_zip) {
        zip_discard(m_zip);
        m_zip = nullptr;
        if (!m_temporary.isEmpty())
            QFile::remove(m_temporary);
    }
    m_temporary.clear();
}

bool ZipArchive::open(const QString &path)
{
    close();
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!m_zip)
        return fail(QStringLiteral("Cannot open %1").arg(path), error);
    return true;
}

bool ZipArchive::extractAll(const QString &folder)
{
    if (!m_zip)
        return fail(QStringLiteral("No archive"), ZIP_ER_INVAL);
    const QDir target(folder);
    // Each entry's name while it is written; no map holds a file of this name.
    const QString passingName = QStringLiteral(".unpacking");
    const QString passing = target.filePath(passingName);
    bool whole = true;
    const zip_int64_t entries = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            whole = false;
            continue;
        }
        const QString name = QString::fromUtf8(stat.name);
        // Only bare names, never anything that could land outside the folder,
        // nor the passing name, which the next entry would remove.
        if (!isBareFileName(name) || name.compare(passingName, Qt::CaseInsensitive) == 0
            || ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kLargestEntry))) {
            whole = false;
            continue;
        }
        zip_file_t *entry = zip_fopen_index(m_zip, zip_uint64_t(i), 0);
        if (!entry) {
            whole = false;
            continue;
        }
        // Written under a passing name beside its place and renamed over it,
        // so that no half file ever carries the entry's name and a link
        // already there is replaced, never written through. Not synced to
        // the disk file by file as QSaveFile does: that took most of the
        // time of opening a map, and the map file is the lasting copy.
        QFile::remove(passing);
        QFile out(passing);
        bool ok = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        qint64 total = 0;
        char buffer[64 * 1024];
        zip_int64_t got = 0;
        while (ok && (got = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            total += got;
            // The declared size may lie; the bytes may not run past the limit.
            ok = total <= kLargestEntry && out.write(buffer, got) == got;
        }
        ok = ok && got == 0 && out.flush();
        zip_fclose(entry);
        out.close();
        ok = ok && std::rename(QFile::encodeName(passing).constData(),
                               QFile::encodeName(target.filePath(name)).constData()) == 0;
        if (!ok)
            QFile::remove(passing);
        whole = whole && ok;
    }
    if (!whole)
        fail(QStringLiteral("Some entries could not be unpacked"), ZIP_ER_INCONS);
    return whole;
}

} // namespace storage
