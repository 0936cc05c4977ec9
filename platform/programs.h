#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The desktop's word processor, which a "write" entry starts: LibreOffice
// Writer when it is installed with its windows, else the first installed of
// the usual text editors (see programs.cpp). No program when none is.
struct WordProcessor {
    QString name;
    QString program;
    QStringList arguments;
    bool found() const { return !program.isEmpty(); }
};
WordProcessor wordProcessor();

// The file's name without its folder and without the part from its last ".".
QString fileTitle(const QString &path);

// Looks depth first under `folder` for a file called `fileName`: first in
// each folder itself, then in its subfolders in name order. Gives up after
// visiting `maxFolders` folders; the full path found, else empty.
QString findProgram(const QString &folder, const QString &fileName, int maxFolders = 500);

} // namespace platform
