#pragma once

#include <QString>

namespace storage {

// How old a temporary file of ours must be before it counts as left behind
// by a copy that was killed, rather than one still being written.
inline constexpr int kLeftoverAgeSeconds = 10 * 60;

// Removes from the folder (not its subfolders) the temporary files that our
// own writes make and a killed copy leaves behind: records, pictures, sounds
// and the page colour on their way in (".n123.txt.1f2e"), the marker of a map
// being opened ("..opening.1f2e"), map files being unpacked
// (".unpacking", ".unpacking.Ab12Cd") or saved ("map.mlm.saving",
// "map.mlm.saving.Ab12Cd"). Only those older than kLeftoverAgeSeconds go,
// measured against a file written in the folder now, since the computer
// that wrote them may keep another time. Gives how many were removed.
// Folders (the unpacking folders) go only when asked: in a folder that
// others can write to, a folder could become a link between the look and
// the removal, and lead the removal anywhere.
enum class Leftovers { FilesOnly, FilesAndFolders };
int removeLeftovers(const QString &folder, Leftovers what = Leftovers::FilesOnly);

} // namespace storage
