#pragma once

#include <QString>

#include <optional>

namespace storage {

// A map the pupil declined to name goes to "unsaved.mlm" in the save folder.
// It is always the newest such map; the one it replaces is kept beside it,
// named by when it was written ("unsaved 2024-05-03 14-22-05.mlm"), so a
// pupil told "Your map was kept as unsaved.mlm" can still find it after a
// second "No". Only the newest kKeptUnsavedMaps of those stay.
inline constexpr int kKeptUnsavedMaps = 20;

QString unsavedMapName();

// Moves folder's "unsaved.mlm", if there is one, to a dated name that no
// file has. Gives that name (empty when there was nothing to move), or
// nothing when it could not be moved: then nothing may be written over it.
std::optional<QString> setAsideUnsavedMap(const QString &folder);

// Puts a map set aside back as "unsaved.mlm", when the map meant to take its
// place could not be written.
void restoreUnsavedMap(const QString &folder, const QString &setAside);

// Removes all but the newest kKeptUnsavedMaps dated maps from the folder.
// Only names of that exact form are touched, never the pupil's own files.
void removeOldUnsavedMaps(const QString &folder);

} // namespace storage
