#pragma once

#include <QString>

struct zip;

namespace storage {

// A plain zip archive with just what map files need: a new archive made
// from the files of one folder that match patterns, and an archive unpacked
// into a folder. Entries are bare file names; an entry that is anything
// else (a folder part, "..", an absolute path) is never unpacked.
class ZipArchive
{
public:
    // Entries declaring more than this are not unpacked: no map holds such a file.
    static constexpr qint64 kLargestEntry = 100 * 1024 * 1024;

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
    // the pattern; a pattern matching nothing adds nothing.
    bool appendFiles(const QString &pattern);
    // Writes the archive and puts it in place.
    bool write();
    void close();

    bool open(const QString &path);
    // Writes every entry with a bare file name into the folder, replacing
    // files of the same name; the rest are skipped. False when an entry
    // could not be read (a damaged archive gives what could be read).
    bool extractAll(const QString &folder);

    // The last failure, and its number (0 when none).
    const QString &errorString() const { return m_error; }
    int errorNumber() const { return m_errorNumber; }

private:
    // An entry's name that can only land inside the target folder.
    static bool isBareFileName(const QString &name);
    bool fail(const QString &what, int number);

    zip *m_zip = nullptr;
    QString m_target;
    QString m_temporary;
    QString m_baseFolder;
    QString m_error;
    int m_errorNumber = 0;
};

} // namespace storage
