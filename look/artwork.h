#pragma once

#include <QColor>
#include <QCursor>
#include <QPixmap>

class QPainter;
class QRect;

namespace look::artwork {

inline constexpr int kAnimationFrames = 8;

// Frame 0..7 of the nodding tick on Yes and OK buttons.
QPixmap yesFrame(int frame);
// Frame 0..7 of the shaking cross on No and Cancel buttons.
QPixmap noFrame(int frame);

QPixmap exitButton();
// The map buttons: a new page, an open folder, a page going into a folder.
QPixmap newMapButton();
QPixmap openMapButton();
QPixmap saveMapButton();
QPixmap printButton();
// A coloured line between two bubbles: the colour of new links.
QPixmap lineColourButton();
// A curved arrow back (undo) or forward (redo); grey when there is nothing
// to take back or do again.
QPixmap undoButton(bool undo, bool enabled);
QPixmap minimiseButton();
// A window's outline: the whole screen for the window again.
QPixmap maximiseButton();
// The open door of the "Exit?" question.
QPixmap exitQuestion();
// A folder taking in a page: the "Save?" question.
QPixmap saveQuestion();
// Two pupils' bubbles: the "Share" question.
QPixmap shareQuestion();
// Frame 0..7 of the sign shown while the map is shared.
QPixmap sharingSign(int frame);
// Three joined bubbles: the program's own sign.
QPixmap logo(int size);

// The program's frame colours: dark-blue bars and light grey faces.
inline const QColor kDarkBlue{0x00, 0x00, 0x80};
inline const QColor kLightGrey{0xC0, 0xC0, 0xC0};

// A dark-blue bar with a soft light across its top `lightHeight` pixels.
void paintBar(QPainter &painter, const QRect &rect, int lightHeight);

// The idea bin at the page's bottom right, with its lid on or lifted.
QPixmap binLidOn();
QPixmap binLidOff();
// "A" with a plus or a minus: the text-size buttons.
QPixmap textSizeButton(bool bigger);
// The five choices of the start screen, in the order of their numbers.
enum class StartChoice { NewMap, HelpVideos, Share, OpenMap, Template };
// The designed caption of a start-screen choice ("New concept map" …).
QString startChoiceCaption(StartChoice choice);
// The choice's 201 x 57 button with its caption, the designed one when none is given;
// a long caption is drawn smaller so that it fits.
QPixmap startChoiceButton(StartChoice choice, const QString &caption = {});
// The 640 x 61 band across the top of the start screen.
QPixmap startTitle();
// Play and stop for the introduction videos.
QPixmap playButton();
QPixmap stopButton();
// Shown under the first introduction video.
QPixmap introPicture();

// 96 x 72, a white page with an idea joined to three others: the preview
// of a template that has no picture of its own.
QPixmap defaultTemplatePreview();

// A padlock: the pointer over ideas the pupil may not change.
QCursor lockedCursor();
// An arrow with a small link: a press here starts a link.
QCursor addLinkCursor();

} // namespace look::artwork
