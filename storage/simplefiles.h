#pragma once

#include <QString>
#include <QStringList>

namespace storage {

// The map files of a folder as the simple file dialog lists them: every
// "*.mlm" file, the extension in any letter case, by name.
QStringList mapFilesIn(const QString &folder);

// The name typed in the simple file dialog as a path in the folder: ".mlm"
// is added unless the name's last four characters are exactly ".mlm" (so
// "x.MLM" becomes "x.MLM.mlm"). Empty when the name could lead out of the
// folder (a separator, "..") or the folder is not known.
QString simpleFilePath(const QString &folder, const QString &typedName);

// As simpleFilePath, for opening: when no file has that exact name, the
// listed map whose name differs from it only in letter case, as the list
// showed it.
QString simpleOpenPath(const QString &folder, const QString &typedName);

} // namespace storage
