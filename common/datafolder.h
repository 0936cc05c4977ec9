#pragma once

#include <QString>

namespace common {

// Where this computer keeps the map being edited (the data folder) and the
// error log. An installed program's folder is not writable by pupils, so
// each falls back to the pupil's own data folder when its place in the
// program folder cannot be made or written. mindloom and mapfold both ask
// here, so they meet in the same data folder.
struct DataPlaces {
    // Absolute; the folder the data path names when nothing can be written,
    // so that a map left there can still be read.
    QString dataFolder;
    QString errorLog;
    // False when no data folder at all could be written: records cannot be
    // kept, and the map lives only in memory until it is saved.
    bool dataFolderWritable = false;
};

// The pupil's own folder for mindloom ("mindloom" in the user's data
// location, ~/.local/share/mindloom by default); empty when there is none.
QString pupilFolder();

// dataPath is the settings' data path, relative to the program folder
// unless absolute. Makes the folders it settles on.
DataPlaces dataPlaces(const QString &programFolder, const QString &dataPath);

// True when a new file can be made in the folder (made first if missing).
// Tried for real: access rights alone say nothing for root, nor for a
// read-only mount.
bool isWritableFolder(const QString &folder);

} // namespace common
