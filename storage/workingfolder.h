#pragma once

#include "common/paths.h"

#include <QFileInfo>
#include <QString>

namespace storage {

// The file that makes a folder a shared map's.
inline QString sharedMarkerFile()
{
    return QStringLiteral("mindloom.bin");
}

// Whether the folder holds the marker of a shared map.
inline bool isSharedMapFolder(const QString &folder)
{
    return QFileInfo(common::joinPath(folder, sharedMarkerFile())).isFile();
}

// The folder whose record files are the map being edited, and where its
// writing stands.
struct WorkingFolder {
    QString path;
    // The local data folder (DataPath), made absolute: the working folder
    // when no shared map is open.
    QString localDataFolder;
    // Set while a record file is written or the exit question is open, so
    // that the poll and the tidy-up leave the map alone.
    bool busy = false;
    // Something was written since the map was last saved or cleared.
    bool mapChanged = false;
    // Seconds each of the next idea writes waits, lowered by 0.1 a write;
    // set when a pupil joins a shared map.
    float writeDelay = 0;
};

} // namespace storage
