/*
 * Paints the page's small pictures and pointers in code. Each one goes into a fresh, fixed-size
 * transparent pixmap, drawn with antialiasing: the bin in two states from one routine, the
 * text-size buttons, and two cursors. Each function makes its own painter on its own pixmap, so
 * the functions may be called in any order, and each call draws anew.
 */
#include "map/pageart.h"

#include <QPainter>
#include <QPainterPath>

namespace map::pageart {
namespace {

// The pixmap is filled transparent first because a new QPixmap's contents are undefined. Whatever
// is not drawn on stays see-through.
QPixmap blank(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap bin(bool lidOff)
{
    QPixmap pixmap = blank({56, 64});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body(0x50, 0x78, 0xa0);
    p.setPen(QPen(body.darker(160), 2));
    QLinearGradient shade(8, 0, 48, 0);
    shade.setColorAt(0, body.lighter(130));
    shade.setColorAt(1, body.darker(120));
    p.setBrush(shade);
    QPolygonF can({{10, 22}, {46, 22}, {42, 62}, {14, 62}});
    p.drawPolygon(can);
    p.setPen(QPen(body.darker(170), 2));
    // Three ribs run down the can, each leaning toward the centre line at x 28. For x 20 the lower
    // end is 20 + 8 × 0.1 = 20.8, and for 36 it is 35.2, so the ribs follow the tapering sides.
    for (int x : {20, 28, 36})
        p.drawLine(QPointF(x, 28), QPointF(x - (x - 28) * 0.1, 56));
    p.setPen(QPen(body.darker(160), 2));
    p.setBrush(body.lighter(115));
    // save and restore bracket the lid, so its tilt does not carry over to any later drawing on
    // this painter.
    p.save();
    // The translations around the rotate turn both lid pieces 28 degrees back about the lid's left
    // end at 8, 14. The last translation then lifts them 4 pixels within the tilted frame.
    if (lidOff) {
        // The lid lifts and tips back, ready for an idea.
        p.translate(8, 14);
        p.rotate(-28);
        p.translate(-8, -14);
        p.translate(0, -4);
    }
    p.drawRoundedRect(QRectF(6, 14, 44, 7), 3, 3);
    p.drawRoundedRect(QRectF(22, 9, 12, 6), 2, 2);
    p.restore();
    return pixmap;
}

} // namespace

QPixmap binLidOn()
{
    return bin(false);
}

QPixmap binLidOff()
{
    return bin(true);
}

QPixmap textSizeButton(bool bigger)
{
    QPixmap pixmap = blank({32, 32});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1.5));
    p.setBrush(QColor(0xf4, 0xf4, 0xf8));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(bigger ? 20 : 13);
    font.setBold(true);
    p.setFont(font);
    // The letter fills the left part, from 2 to 21, and leaves the right for the sign. A
    // horizontal bar is always drawn; only the bigger button gets a vertical bar crossing it at
    // 24.5, which makes the plus.
    p.drawText(QRectF(2, 2, 19, 28), Qt::AlignCenter, QStringLiteral("A"));
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(21, 16), QPointF(28, 16));
    if (bigger)
        p.drawLine(QPointF(24.5, 12.5), QPointF(24.5, 19.5));
    return pixmap;
}

QCursor lockedCursor()
{
    QPixmap pixmap = blank({24, 24});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2.5));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree, so 0 to 180 × 16 draws the upper half: the
    // shackle.
    p.drawArc(QRectF(6, 2, 12, 14), 0, 180 * 16);
    p.drawLine(QPointF(6, 9), QPointF(6, 12));
    p.drawLine(QPointF(18, 9), QPointF(18, 12));
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(0xf0, 0xc0, 0x30));
    p.drawRoundedRect(QRectF(3, 11, 18, 12), 2, 2);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(12, 16), 1.8, 1.8);
    // The hotspot is the middle, 12, 12, of the 24 by 24 picture.
    return QCursor(pixmap, 12, 12);
}

QCursor addLinkCursor()
{
    QPixmap pixmap = blank({28, 28});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(11, 19);
    arrow.lineTo(8, 12);
    arrow.lineTo(13, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    p.setPen(QPen(QColor(0x00, 0x00, 0xC0), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 24), QPointF(24, 14));
    p.setBrush(QColor(0xf0, 0xa0, 0x20));
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(QPointF(14, 24), 3, 3);
    p.drawEllipse(QPointF(24, 14), 3, 3);
    // The hotspot is 1, 1, the arrow's tip.
    return QCursor(pixmap, 1, 1);
}

} // namespace map::pageart
