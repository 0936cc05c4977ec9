#pragma once

#include <QByteArray>
#include <QString>

namespace storage {

struct PlainFile {
    enum Result { Missing, NotPlain, TooBig, Unchanged, Read };
    Result result = Missing;
    QByteArray bytes;
    // Modification time and size, as found when it was opened.
    QString identity;
};

// Opens the file without waiting (a named pipe or a device under a record's
// name would stop the poll for good) and, unless asked to, without following
// a link in its own name (which would lead out of the folder); reads only a
// plain file of at most `most` bytes. A file whose identity is still `known`
// is not read again (Unchanged).
PlainFile readPlainFile(const QString &path, qint64 most, bool followLink, const QString &known = QString());

} // namespace storage
