#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace storage {

// A file read from a folder that anybody may have written into.
struct PlainFile {
    enum Result { Missing, NotPlain, TooBig, Unchanged, Read };
    Result result = Missing;
    QByteArray bytes;
    // Modification time and size, as found when it was opened.
    QString identity;
    // The modification time alone, in ns.
    qint64 modifiedNs = 0;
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
PlainFile readPlainFile(const QString &path, qint64 most, bool followLink, const QString &known = QString());

// Written under a new name beside the file and renamed over it: another
// copy never reads half a file, and a link left under the file's name is
// replaced, never written through. `whileOpen` runs before the file is
// closed. On failure `why` says why and nothing has changed.
bool replaceFile(const QString &path, const QByteArray &bytes, const std::function<void()> &whileOpen, QString &why);

} // namespace storage
