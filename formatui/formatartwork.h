#pragma once

#include "common/colour.h"

#include <QPixmap>

class QPainter;
class QRectF;

namespace formatui::artwork {

// A paint brush over three coloured bubbles: the format button.
QPixmap formatButton();
// A sheet with a chain link: the button beside an idea with a linked file.
QPixmap linkedFileButton();
// The linked-file row's button: a chain, open while the row is shown.
QPixmap linkFileToggle(bool open);
// A small arrow pointing down: the drop buttons of the style and font lists.
QPixmap dropArrow();
// The seventh item of the quick format menu: "more", a box with dots.
QPixmap moreFormats();

// A rounded swatch of the style, with a centred sample text in its text
// colour, shifted by `pressed` pixels.
void paintSwatch(QPainter &painter, const QRectF &rect, common::Colour back, common::Colour text, bool border,
                 const QString &sample, int pressed = 0);

} // namespace formatui::artwork
