/*
 * Geometry and pixel rules for the picture page, as free functions that share no state.
 * fitOnSurface and clipartSize work out sizes only. floodFill, fadeWithGrey and makeReducedPicture
 * work on QImage pixels. The two that walk raw rows first convert the image in place to a 32-bit
 * format, because they read each row as QRgb values.
 */
#include "format/picturerules.h"

#include "common/numbers.h"

#include <QPainter>

#include <vector>

namespace format {

QRectF fitOnSurface(QSizeF picture, QSizeF area, FitRule rule)
{
    const double w = picture.width(), h = picture.height();
    const double W = area.width(), H = area.height();
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return {};
    // Page rule example: picture 100 × 50 in area 200 × 50 gives 4 < 2, which is false, so the
    // picture takes the whole height and is 100 wide at x 50. Surface rule: a square picture (w ==
    // h) takes the whole height.
    const bool fullWidth = rule == FitRule::Surface ? w > h : W / H < w / h;
    if (fullWidth) {
        // Example: picture 100 × 50 on a 240 square gives height 120, placed at y 60.
        const double height = h / w * W;
        return {0, (H - height) / 2, W, height};
    }
    const double width = w / h * H;
    return {(W - width) / 2, 0, width, H};
}

QSize clipartSize(QSize picture, int ideaWidth)
{
    // A picture with no area still gets the plain 48 × 48 slot.
    if (picture.width() <= 0 || picture.height() <= 0)
        return {kReducedSide, kReducedSide};
    int height = kReducedSide;
    // Example: 100 × 50 gives width 96. With ideaWidth 64, the scale is 64/96, so the result is 64
    // × 32.
    int width = int(common::roundHalfEven(double(picture.width()) / picture.height() * kReducedSide));
    if (ideaWidth > 0 && width > ideaWidth) {
        const double by = double(ideaWidth) / width;
        height = int(common::roundHalfEven(height * by));
        width = int(common::roundHalfEven(width * by));
    }
    // A very thin picture, such as 1 × 1000, rounds to width 0; it is kept at 1.
    return {std::max(width, 1), std::max(height, 1)};
}

void floodFill(QImage &surface, QPoint at, QRgb colour)
{
    if (!surface.rect().contains(at))
        return;
    if (surface.format() != QImage::Format_RGB32 && surface.format() != QImage::Format_ARGB32)
        surface = surface.convertToFormat(QImage::Format_RGB32);
    const QRgb area = surface.pixel(at);
    // Pixels in these formats read back with full alpha, so the fill colour is made opaque to
    // compare with them. If the fill colour equals the area's colour, painted pixels would still
    // match and be pushed again without end, hence the early return.
    colour |= 0xFF000000u;
    if (area == colour)
        return;
    // Row spans, so that a large area never needs a deep stack.
    std::vector<QPoint> todo{at};
    const int w = surface.width(), h = surface.height();
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        auto *row = reinterpret_cast<QRgb *>(surface.scanLine(p.y()));
        // A point can be painted by another span after it was pushed.
        if (row[p.x()] != area)
            continue;
        int left = p.x(), right = p.x();
        while (left > 0 && row[left - 1] == area)
            --left;
        while (right < w - 1 && row[right + 1] == area)
            ++right;
        for (int x = left; x <= right; ++x)
            row[x] = colour;
        // Only the first pixel of each matching run in the row above or below is pushed. Its own
        // pass widens it to the full run, which can reach past left and right.
        for (int y : {p.y() - 1, p.y() + 1}) {
            if (y < 0 || y >= h)
                continue;
            const auto *next = reinterpret_cast<const QRgb *>(surface.constScanLine(y));
            bool inSpan = false;
            for (int x = left; x <= right; ++x) {
                const bool matches = next[x] == area;
                if (matches && !inSpan)
                    todo.emplace_back(x, y);
                inSpan = matches;
            }
        }
    }
}

void fadeWithGrey(QImage &picture)
{
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            row[x] |= 0x00C0C0C0u;
    }
}

QImage makeReducedPicture(const QImage &surface)
{
    QImage reduced(kReducedSide, kReducedSide, QImage::Format_RGB32);
    // White first, so any transparent parts of the surface come out white. Smooth scaling then
    // shrinks the surface to 48 × 48.
    reduced.fill(Qt::white);
    QPainter p(&reduced);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(reduced.rect(), surface);
    return reduced;
}

} // namespace format
