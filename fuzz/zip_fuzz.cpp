// Map files from anywhere, unpacked into a fresh folder: only regular files
// with bare names appear there, each named after an entry and no larger
// than an entry may be; nothing appears beside the folder or wherever an
// entry's name points; and when unpacking reports success, every file holds
// what the last entry of its name holds.

#include "fuzz/fuzzcheck.h"

#include "common/paths.h"
#include "storage/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <zip.h>

#include <vector>

namespace {

// Entries whose places are looked at, and whose contents are compared.
constexpr qsizetype kMostEntriesChecked = 1000;
constexpr zip_uint64_t kMostBytesCompared = 1024 * 1024;

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The names as the wrapper reads them, in archive order; empty when libzip
// cannot open the archive.
QStringList entryNames(zip_t *archive)
{
    QStringList names;
    const zip_int64_t count = archive ? zip_get_num_entries(archive, 0) : 0;
    for (zip_int64_t i = 0; i < count && names.size() < kMostEntriesChecked; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        const bool named = zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_NAME);
        names.append(named ? QString::fromUtf8(stat.name) : QString());
    }
    return names;
}

std::optional<QByteArray> entryBytes(zip_t *archive, zip_uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > kMostBytesCompared)
        return std::nullopt;
    zip_file_t *entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return std::nullopt;
    QByteArray bytes(qsizetype(stat.size), '\0');
    const zip_int64_t got = zip_fread(entry, bytes.data(), stat.size);
    char more = 0;
    const bool whole = got == zip_int64_t(stat.size) && zip_fread(entry, &more, 1) == 0;
    zip_fclose(entry);
    return whole ? std::optional(bytes) : std::nullopt;
}

// Where an unpacker that trusted the name would have written the entry,
// with either separator, when that is anywhere but a bare name in the folder.
QStringList placesOutside(const QString &folder, const QString &name)
{
    QStringList places;
    for (const QString &n : {name, QString(name).replace(u'\\', u'/')}) {
        const QString place = QDir::cleanPath(QDir(folder).absoluteFilePath(n));
        if (QFileInfo(place).path() != folder && !places.contains(place))
            places.append(place);
    }
    return places;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/mindloom-fuzz-zip-XXXXXX"));
    FUZZ_CHECK(scratch.isValid(), "a scratch folder");
    const QString root = scratch.filePath(QStringLiteral("case"));
    const QString folder = root + QStringLiteral("/data");
    const QString mapFile = root + QStringLiteral("/map.mlm");
    QDir(root).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(folder), "the target folder");
    {
        QFile file(mapFile);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(fuzz::bytes(data, size)) == qint64(size), "map file");
    }

    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(mapFile).constData(), ZIP_RDONLY, &error);
    const QStringList names = entryNames(archive);
    QHash<QString, bool> existedBefore;
    for (const QString &name : names) {
        for (const QString &place : placesOutside(folder, name))
            existedBefore.insert(place, QFileInfo::exists(place));
    }

    // Small limits keep each run quick; the checks before unpacking are the
    // same whatever the limits.
    storage::ZipArchive zip;
    using Unpacked = storage::ZipArchive::Unpacked;
    const Unpacked unpacked = zip.open(mapFile) ? zip.extractAll(folder, {4 * 1024 * 1024, 64}) : Unpacked::Refused;
    const bool whole = unpacked == Unpacked::Whole;
    zip.close();
    if (unpacked == Unpacked::Refused)
        FUZZ_CHECK(entriesOf(folder).isEmpty(), "a refused archive writes nothing");

    FUZZ_CHECK(entriesOf(scratch.path()) == QStringList{QStringLiteral("case")}, "nothing beside the case folder");
    FUZZ_CHECK((entriesOf(root) == QStringList{QStringLiteral("data"), QStringLiteral("map.mlm")}),
               "nothing beside the target folder");
    for (auto place = existedBefore.cbegin(); place != existedBefore.cend(); ++place) {
        if (!place.value())
            FUZZ_CHECK(!QFileInfo::exists(place.key()), "nothing where an entry's name points");
    }

    // The last entry of each name is the one that stays.
    QHash<QString, zip_uint64_t> last;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!names[i].isEmpty())
            last.insert(names[i], zip_uint64_t(i));
    }
    for (const QString &name : entriesOf(folder)) {
        const QFileInfo file(QDir(folder).filePath(name));
        FUZZ_CHECK(file.isFile() && !file.isSymLink(), "only regular files");
        FUZZ_CHECK(common::isBareFileName(name) && !name.contains(u':'), "only bare names");
        FUZZ_CHECK(file.size() <= storage::ZipArchive::kLargestEntry, "no file larger than an entry may be");
        FUZZ_CHECK(names.size() == kMostEntriesChecked || last.contains(name), "every file is an entry's");
    }
    if (whole && archive) {
        for (auto entry = last.cbegin(); entry != last.cend(); ++entry) {
            QFile file(QDir(folder).filePath(entry.key()));
            FUZZ_CHECK(file.open(QIODevice::ReadOnly), "every entry unpacked when all went well");
            if (const std::optional<QByteArray> bytes = entryBytes(archive, entry.value()))
                FUZZ_CHECK(file.readAll() == *bytes, "a file holds what its entry holds");
        }
    }
    if (archive)
        zip_discard(archive);
    QDir(root).removeRecursively();
    return 0;
}
