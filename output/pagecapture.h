#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

namespace map {
class Ideas;
class Links;
} // namespace map

namespace output {

// A picture of the page as the pupil sees it, drawn in process by the map
// painter (never a grab of the screen, so a covered window or one partly
// off the screen gives the same picture): the page's colour and the map,
// without the controls lying on the page and without any selection. It
// is 2 pixels smaller than the page each way, its top-left corner 2 pixels
// in from the page's, as the page's edge is its frame. A picture of the
// writing window's text, when given, is placed beside the page.
QImage capturePage(const map::Ideas &ideas, const map::Links &links, QSize pageSize, const QColor &pageColour,
                   const QImage &textBeside = QImage());

} // namespace output
