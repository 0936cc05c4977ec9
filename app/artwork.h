#pragma once

#include <QPixmap>

class QPainter;
class QRect;

namespace app::artwork {

inline constexpr int kAnimationFrames = 8;

// Frame 0..7 of the nodding tick on Yes and OK buttons.
QPixmap yesFrame(int frame);
// Frame 0..7 of the shaking cross on No and Cancel buttons.
QPixmap noFrame(int frame);

QPixmap exitButton();
QPixmap minimiseButton();
// The open door of the "Exit?" question.
QPixmap exitQuestion();
// Three joined bubbles: the program's own sign.
QPixmap logo(int size);

// The soft light across the top of dark-blue bars.
void paintHighlight(QPainter &painter, const QRect &rect);

} // namespace app::artwork
