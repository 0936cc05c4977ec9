#pragma once

#include <QString>
#include <QStringList>

namespace videos {

// The help videos lie in the folder that holds clipdeck, sorted into groups:
// each direct subfolder is a group, and each ".webm" file in a group is a
// video. Everything is found by listing that folder; no name read from a file
// ever becomes a path, and links are not followed, so nothing outside the
// folder is read.

// The start screen's own introduction videos, which are not a group.
inline constexpr char kIntroFolder[] = "intro";

// The group folders' names in the listing's order.
QStringList groupNames(const QString &videosFolder);

// A group holding "notvideos.txt" holds shows rather than videos.
bool holdsShows(const QString &groupFolder);

// The file names of a group's videos in the listing's order.
QStringList videoFiles(const QString &groupFolder);

// What one row of the list shows for the video at `index` (0 for the first)
// of a group.
struct VideoRow {
    QString title; // "1. " and the title
    QString description;
    QString preview; // the preview picture's path, empty when there is none
    QString video;   // the video's path, empty when the file is gone
};
VideoRow videoRow(const QString &groupFolder, const QString &fileName, int index);

// The text before the last ".".
QString baseName(const QString &fileName);

} // namespace videos
