#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace storage {

// A name a map file may hold, and so the only names that opening one
// writes: an idea's or a link's record, an idea's picture and sound, the
// page background, the page colour and the writing window's text.
bool isMapFileName(const QString &name);

// The names of the program's own files in the local data folder, which
// starting another map removes: a map's files and the hand-over file of the
// pagewright export. The data folder may be one the pupil keeps other files
// in; those are never touched.
bool isOwnDataFileName(const QString &name);

// Removes the program's own files from the folder (not its subfolders),
// except those named in `keep`; never follows a link. Gives the names that
// could not be removed.
QStringList removeOwnDataFiles(const QString &folder, const QStringList &keep = {});

// A new map takes the data folder's place in one swap that a copy killed at
// any moment leaves with the old map or the new one, never a mix or
// neither. The new map is unpacked whole into a staging folder inside the
// data folder and put on the disk; then a marker in the data folder names
// the staging folder and every file of the new map; then the old map's
// files go and the new map's are renamed in; then the marker goes. Until
// the marker is there the old map is untouched; once it is there, finishing
// the swap is safe to repeat from any point, and the next start does so
// before anything reads the folder.
class MapSwap
{
public:
    // The marker's name in the data folder.
    static QString markerName();

    // Writes the marker for the map staged in `staging` (a folder directly
    // in `dataFolder`) under these names, once the staged files are on the
    // disk. False, with nothing changed, when it cannot be written.
    static bool begin(const QString &dataFolder, const QString &staging, const QStringList &names);

    // Finishes the swap the marker describes, if there is one: the program's
    // own files not of the new map go, the staged ones take their places,
    // then the marker and the staging folder go. Nothing when there is no
    // marker; otherwise the names that could not be put in place.
    static std::optional<QStringList> finish(const QString &dataFolder);
};

} // namespace storage
