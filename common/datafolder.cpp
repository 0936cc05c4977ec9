#include "common/datafolder.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace common {
namespace {

const QString kErrorLog = QStringLiteral("errors.txt");

} // namespace

QString pupilFolder()
{
    // The generic location, not the application's own: mapfold must find
    // the same folder under its own name.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : joinPath(data, QStringLiteral("mindloom"));
}

bool isWritableFolder(const QString &folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(joinPath(folder, QStringLiteral(".probe.XXXXXX")));
    return probe.open();
}

DataPlaces dataPlaces(const QString &programFolder, const QString &dataPath)
{
    DataPlaces places;
    places.dataFolder = QDir::cleanPath(QDir(programFolder).absoluteFilePath(dataPath));
    // An installed copy's folder is left as the package made it, even by root.
    const bool installed = isInstalledCopy(programFolder);
    places.dataFolderWritable = !(installed && (places.dataFolder + u'/').startsWith(programFolder + u'/')) && isWritableFolder(places.dataFolder);
    const QString pupil = pupilFolder();
    if (!places.dataFolderWritable && !pupil.isEmpty()) {
        const QString own = joinPath(pupil, QStringLiteral("data"));
        if (isWritableFolder(own)) {
            places.dataFolder = own;
            places.dataFolderWritable = true;
        }
    }
    // The log stays beside the program while it can be written there; a
    // log file that exists is appended to, never made anew.
    places.errorLog = joinPath(programFolder, kErrorLog);
    QFile log(places.errorLog);
    const bool logWritable = !installed && (log.exists() ? log.open(QIODevice::Append) : isWritableFolder(programFolder));
    if (!logWritable && isWritableFolder(pupil))
        places.errorLog = joinPath(pupil, kErrorLog);
    return places;
}

} // namespace common
