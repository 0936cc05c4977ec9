#pragma once

#include <QCursor>
#include <QPixmap>

namespace map::pageart {

// The idea bin at the page's bottom right, with its lid on or lifted.
QPixmap binLidOn();
QPixmap binLidOff();
// "A" with a plus or a minus: the text-size buttons.
QPixmap textSizeButton(bool bigger);
// A padlock: the pointer over ideas the pupil may not change.
QCursor lockedCursor();
// An arrow with a small link: a press here starts a link.
QCursor addLinkCursor();

} // namespace map::pageart
