#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace storage {

// Which file, and which version of it: the same file under another spelling
// of its path has the same identity, and a file written again (or replaced
// by another under its name) has another.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modifiedNs = 0;
    qint64 size = -1;

    bool operator==(const FileIdentity &) const = default;
};
size_t qHash(const FileIdentity &file, size_t seed = 0) noexcept;

// A file read from a folder that anybody may have written into.
struct PlainFile {
    // Found: there, and not read (lookAtPlainFile).
    enum Result { Missing, NotPlain, TooBig, Unchanged, Found, Read };
    Result result = Missing;
    QByteArray bytes;
    // Modification time and size, as found when it was opened.
    QString identity;
    // The same with the device and inode, as found when it was opened.
    FileIdentity file;
    // Not read for a reason that may pass (an input/output error, a file
    // shorter than its size says, as a network share coming back may show
    // one): worth trying again at once, never worth remembering.
    bool transient = false;
};

// A file's identity as PlainFile gives it: its modification time to the
// nanosecond and its size, as text.
QString fileIdentity(qint64 seconds, qint64 nanoseconds, qint64 size);

// Opens the file without waiting (a named pipe or a device under a record's
// name would stop the poll for good) and, unless asked to, without following
// a link in its own name (which would lead out of the folder); reads only a
// plain file of at most `most` bytes. A file whose identity is still `known`
// is not read again (Unchanged).
PlainFile readPlainFile(const QString &path, qint64 most, bool followLink,
                        const std::optional<FileIdentity> &known = std::nullopt);
// Opens the file as readPlainFile does and only looks at it: Found, with
// its identity, when it is a plain file.
PlainFile lookAtPlainFile(const QString &path, bool followLink);

// Copies the plain files of these names from one folder to another, in
// the order given, each whole or not at all and each replaced as
// replaceFile does: those of at most `mostEach` bytes, as long as they fit
// within `mostInAll` bytes together. A name that is missing, or no plain
// file (a link could lead anywhere), is passed over. Gives the number of
// files that stayed behind: those too big or that did not fit, and those
// that could not be written.
int copyPlainFiles(const QString &from, const QString &to, const QStringList &names, qint64 mostEach,
                   qint64 mostInAll);
// The same with a limit of its own for each file, given with its name;
// gives the names of the files that stayed behind.
QStringList copyPlainFiles(const QString &from, const QString &to, const QList<std::pair<QString, qint64>> &files,
                           qint64 mostInAll);

// Written under a new name beside the file and renamed over it: another
// copy never reads half a file, and a link left under the file's name is
// replaced, never written through. `whileOpen` runs before the file is
// closed. On failure `why` says why and nothing has changed.
bool replaceFile(const QString &path, const QByteArray &bytes, const std::function<void()> &whileOpen, QString &why);

} // namespace storage
