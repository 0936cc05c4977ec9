#pragma once

#include <QSize>
#include <QString>

namespace filter {

// How a run of mapfold ended.
enum class Ending {
    // The pagewright file and the web book were made and the end dialog
    // answered.
    Exported,
    // The hand-over file was missing or damaged: nothing was made.
    NoHandOver,
    // The pagewright file could not be put in its place: the pupil is told,
    // and the pages stay in the data folder.
    TargetBusy,
    // Packing failed otherwise: nothing more is said.
    NotPacked,
};

// One export from start to end, with its windows: the progress window while
// the pages are built, then the end dialog, whose "Yes" opens the web book
// in the desktop's browser; the data folder is tidied up afterwards. The
// records come from `recordsFolder` when one is named (a shared map's
// folder), else from the data folder with the hand-over file.
Ending runMapfold(const QString &programFolder, QSize screen, const QString &recordsFolder = {});

// The pagewright versions that cannot be opened from here: the pupil opens
// the file from pagewright itself.
bool opensFilesItself(const QString &pagewrightVersion);

} // namespace filter
