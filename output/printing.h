#pragma once

#include "map/mappainter.h"

#include <QImage>
#include <QSize>
#include <QSizeF>

class QPrinter;
class QTextDocument;

namespace map {
class Ideas;
class Links;
} // namespace map

namespace output {

// What the print dialog prints: the map, the writing window's text, or
// both. Never neither: unticking one while the other is unticked ticks the
// other.
struct PrintChoice {
    bool map = true;
    bool text = false;

    void setMap(bool ticked);
    void setText(bool ticked);
};

// Where the page goes on a sheet of that size: margins of a twentieth of
// the sheet's width on every side (both ways), and the page as large as the
// room between them allows, its shape kept.
map::Sheet fitPageOnSheet(QSizeF sheet, QSizeF page);

// The printer's sheet turned landscape, in its device pixels: the page's
// room on it.
QSizeF landscapeSheet(QPrinter &printer);

// The map alone, in vectors, on one landscape sheet. False when the printer
// could not be started.
bool drawMapOnPrinter(QPrinter &printer, const map::Ideas &ideas, const map::Links &links, QSize pageSize);

// The writing window's text with two empty lines above it and margins at
// either side, in the sheet's orientation as it is. False when the printer
// could not be started.
bool printText(QPrinter &printer, const QTextDocument &text);

// A picture of the page (and the text beside it) on one landscape sheet,
// a tenth of the sheet's height in from its top-left corner. False when
// the printer could not be started.
bool printCapture(QPrinter &printer, const QImage &capture);

} // namespace output
