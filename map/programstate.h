#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <array>

namespace map {

// The text sizes offered by the writing window's size list; the same steps
// are used by the make-text-bigger and make-text-smaller buttons.
inline constexpr std::array<int, 8> kFontSizes = {8, 10, 12, 14, 18, 24, 28, 32};

// What one running copy of mindloom shares between its parts. Each copy owns
// its own, so two pupils' copies can run side by side in one process.
struct ProgramState {
    // Folder holding the record files of the map being edited.
    QString workingFolder;
    // The local data folder (DataPath), made absolute: the working folder
    // when no shared map is open.
    QString localDataFolder;
    bool sharedMode = false;
    // Ideas are being sent to the writing window or another program.
    bool connectedMode = false;
    bool presentationMode = false;
    // No pointer movement without a pressed button has been seen yet: the
    // pupil may be at a whiteboard or touch screen that cannot hover.
    bool noHoverInput = true;
    // Typed words call up picture suggestions (a word list exists).
    bool autoPicturesOn = false;
    // The change poll should run; restored after each record write.
    bool pollWanted = false;
    bool isWin9x = false;
    // The size the main window's contents are laid out for, in pixels.
    qint16 layoutWidth = 0;
    qint16 layoutHeight = 0;
    // Band around an idea in which a press on the page starts a link.
    qint16 linkZoneMargin = 32;
    qint16 minIdeaWidth = 58;
    qint16 tipMaxWidth = 200;
    // The main window's place while connected to another program, in twips.
    QRect connectedWindowRect;

    // The pupil's name in a shared map; empty when none was given.
    QString userName;

    // Set while a record file is written or the exit question is open, so
    // that the poll and the tidy-up leave the map alone.
    bool busy = false;
    // A poll of the working folder is running.
    bool pollInProgress = false;
    // Something was written since the map was last saved or cleared.
    bool mapChanged = false;
    // Seconds each of the next idea writes waits, lowered by 0.1 a write;
    // set when a pupil joins a shared map.
    float writeDelay = 0;
    // The page's size in pixels: record files hold positions as fractions of it.
    QSize pageSize;
    // The page's colour (blue-green-red), packed into map files.
    qint32 pageColour = 16777215;

    // The printer that printing uses; empty for the system's default.
    QString printerName;
};

// Windows measures window places in twips; we keep the same unit where our
// records and layouts use it.
inline constexpr int kTwipsPerPixel = 15;

} // namespace map
