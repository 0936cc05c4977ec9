#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>

namespace format {

// How a picture of size w × h is fitted into a rectangle W × H, as large as
// fits with its proportions kept and centred.
enum class FitRule {
    // The drawing surface compares the picture with its square: a wide
    // picture takes the whole width, any other the whole height.
    Surface,
    // The page compares the two proportions, so a picture never overflows.
    Page,
};
QRectF fitOnSurface(QSizeF picture, QSizeF area, FitRule rule);

// The size an idea shows a clipart or offered picture at: 48 high and as
// wide as its proportions ask, narrowed with its height to the idea's width
// when the idea is narrower. Halves round to the even number.
QSize clipartSize(QSize picture, int ideaWidth);

// The area of the colour found at `at`, and everything joined to it in that
// colour, takes `colour`. A point off the surface changes nothing.
void floodFill(QImage &surface, QPoint at, QRgb colour);

// Every colour channel becomes at least 0xC0: the faded look of an offer,
// a bitwise OR with light grey.
void fadeWithGrey(QImage &picture);

// The drawn picture an idea keeps: the surface reduced to 48 × 48.
inline constexpr int kReducedSide = 48;
QImage makeReducedPicture(const QImage &surface);

} // namespace format
