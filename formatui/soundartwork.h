#pragma once

#include <QPixmap>

namespace formatui::artwork {

// The sound controls of the properties dialog: a red dot to record, a
// square to stop, a triangle to play, and a row of rising bars for the
// sound levels, each on a rounded grey key.
QPixmap recordButton();
QPixmap stopButton();
QPixmap playButton();
QPixmap soundLevelsButton();
// A loudspeaker with sound waves: the button beside an idea with a note.
QPixmap soundNoteButton();

} // namespace formatui::artwork
