#pragma once

#include "storage/plainfile.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>


struct zip;

namespace storage {

// What an archive may unpack to, all entries together: far beyond any map,
// far below what fills a pupil's disk.
struct UnpackLimits {
    qint64 mostBytes = 256 * 1024 * 1024;
    qint64 mostEntries = 2000;
};

// Which files packing takes, or which entries unpacking writes, by name;
// every one when it is empty. Entries passed over when unpacking count for
// nothing against the limits.
using NameFilter = std::function<bool(const QString &name)>;

// Which files unpacking also hands back, so that nobody reads them again:
// each one whose name `names` accepts, as readPlainFile(path, most) would
// read it just after it was written.
struct UnpackKeep {
    std::function<bool(const QString &name)> names;
    qint64 most = 0;
};

// A plain zip archive with just what map files need: a new archive made
// from the files of one folder that match patterns, and an archive unpacked
// into a folder. Entries are bare file names; an entry that is anything
// else (a folder part, "..", an absolute path) is never unpacked.
class ZipArchive
{
public:
    // Entries declaring more than this are not unpacked: no map holds such a file.
    static constexpr qint64 kLargestEntry = 100 * 1024 * 1024;
    static constexpr qint64 kReadWholeUpTo = 16 * 1024 * 1024;
    // The most entries an archive may declare in its end record to be
    // opened at all. A map holds at most 255 ideas with a record, a picture
    // and a sound each, 255 link records and its own three files: 1023
    // entries; twice that leaves room for maps of shared folders, where more
    // records than one page shows may lie. Each entry of the central
    // directory costs libzip memory and time as it opens the archive, before
    // any limit of extractAll could refuse it.
    static constexpr qint64 kMostEntries = 2048;
    // The most bytes the central directory may declare: an entry of ours
    // takes under 100 bytes there; 1 KB each leaves room for what other zip
    // tools add.
    static constexpr qint64 kMostDirectoryBytes = kMostEntries * 1024;

    using Limits = UnpackLimits;
    using Keep = UnpackKeep;
    using Only = NameFilter;
    enum class Unpacked { Whole, Partly, Refused };

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // A fresh archive to be written at path; a file already there is
    // replaced only once the new archive is complete.
    bool create(const QString &path);
    // The folder that appended files come from.
    void setBaseFolder(const QString &folder) { m_baseFolder = folder; }
    // Adds every file of the base folder (not its subfolders) that matches
    // the pattern and that `only` accepts; a pattern matching nothing adds
    // nothing.
    bool appendFiles(const QString &pattern, const Only &only = {});
    // Adds an entry with these bytes, replacing one of the same name.
    bool appendBytes(const QString &name, const QByteArray &bytes);
    // Writes the archive and puts it in place.
    bool write();
    void close();

    // Refuses, before libzip reads anything, an archive whose end record
    // declares more than kMostEntries entries or a central directory of
    // more than kMostDirectoryBytes.
    bool open(const QString &path);
    // Writes every entry that `only` accepts into the folder, replacing
    // files of the same name, once the archive as a whole passes: its
    // directory reads, every entry has a bare file name, and the entries to
    // be written are within the limits in number and in declared size, which
    // the folder's disk has free. Otherwise Refused, with nothing written. An
    // entry whose bytes cannot be read, or run past its declared size, is
    // left out (Partly).
    Unpacked extractAll(const QString &folder, const Limits &limits = {}, const Keep &keep = {},
                        const Only &only = {});
    // The names the last extractAll wrote whole, each once, in the
    // archive's order; kept until the archive is closed.
    const QStringList &unpackedNames() const { return m_unpackedNames; }
    // The kept files the last extractAll wrote whole, by name, as the folder
    // holds them; kept until the archive is closed.
    const QMap<QString, PlainFile> &keptFiles() const { return m_kept; }

    // The last failure, and its number (0 when none).
    const QString &errorString() const { return m_error; }
    int errorNumber() const { return m_errorNumber; }

private:
    // An entry's name that can only land inside the target folder.
    static bool isBareFileName(const QString &name);
    bool fail(const QString &what, int number);
    // The archive's checks before anything is written.
    bool mayUnpack(const QString &folder, const Limits &limits, const Only &only);
    // The entry's name, when it is one to unpack.
    std::optional<QString> wantedName(qint64 index, const Only &only) const;
    // One entry into the folder (its path and separator); its name, or
    // nothing when it was left out. A kept entry's file goes into `kept`.
    std::optional<QString> extractEntry(qint64 index, const QString &folder, const QString &passing, const Keep &keep,
                                        PlainFile &kept);

    zip *m_zip = nullptr;
    QString m_target;
    QString m_temporary;
    QString m_baseFolder;
    QString m_error;
    int m_errorNumber = 0;
    QStringList m_unpackedNames;
    QMap<QString, PlainFile> m_kept;
    QByteArray m_bytes;
};

} // namespace storage
