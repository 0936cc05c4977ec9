/*
 * Draws the format controls' icons with QPainter into pixmaps of fixed pixel sizes. Each icon
 * function starts from a transparent pixmap and is independent of the others. paintSwatch instead
 * draws on the caller's painter, saving and restoring its state around the work.
 */
#include "formatui/formatartwork.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace formatui::artwork {
namespace {

QPixmap blank(QSize size)
{
    QPixmap pixmap(size);
    // A new QPixmap's contents are undefined, so each icon starts transparent.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QPixmap formatButton()
{
    QPixmap pixmap = blank({36, 36});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xff, 0xff, 0xff, 90), 1));
    p.setBrush(QColor(0xff, 0xff, 0xff, 40));
    // The half-pixel offsets put 1-pixel strokes on pixel centres, which keeps them sharp under
    // antialiasing.
    p.drawRoundedRect(QRectF(1.5, 1.5, 33, 33), 6, 6);
    const QColor bubbles[] = {QColor(0xff, 0x30, 0x30), QColor(0xff, 0xe0, 0x20), QColor(0x30, 0xd0, 0x40)};
    const QPointF centres[] = {{11, 12}, {24, 11}, {13, 25}};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(bubbles[i]);
        // Each bubble is 13 wide and 10 high.
        p.drawEllipse(centres[i], 6.5, 5);
    }
    // the brush across them
    p.setPen(QPen(QColor(0x8b, 0x5a, 0x2b), 3, Qt::SolidLine, Qt::RoundCap));
    // The handle runs from the bottom right toward the bubbles. The dark triangle is the bristles
    // at its upper end.
    p.drawLine(QPointF(31, 31), QPointF(23, 23));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    QPainterPath tip;
    tip.moveTo(23, 21);
    tip.lineTo(17, 19);
    tip.lineTo(21, 25);
    tip.closeSubpath();
    p.drawPath(tip);
    return pixmap;
}

QPixmap linkedFileButton()
{
    QPixmap pixmap = blank({24, 28});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    // The top edge stops short of the right side, and a diagonal cuts off the top right corner.
    sheet.lineTo(15.5, 1.5);
    sheet.lineTo(21.5, 7.5);
    sheet.lineTo(21.5, 26.5);
    sheet.lineTo(3.5, 26.5);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.setPen(QPen(QColor(0x00, 0x00, 0xC0), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 11, 8, 5), 2.5, 2.5);
    // Two rounded rectangles, offset 5 pixels right and down, overlap as a chain link.
    p.drawRoundedRect(QRectF(11, 16, 8, 5), 2.5, 2.5);
    return pixmap;
}

QPixmap linkFileToggle(bool open)
{
    QPixmap pixmap = blank({28, 22});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1));
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    p.drawRoundedRect(QRectF(0.5, 0.5, 27, 21), 4, 4);
    p.setPen(QPen(QColor(0x00, 0x00, 0xC0), 2));
    p.setBrush(Qt::NoBrush);
    // Closed, the links span x 4 to 15 and 12 to 23 and overlap. Open, each moves 2 outward, to 2
    // to 13 and 14 to 25, and they no longer meet.
    const double apart = open ? 4 : 0;
    p.drawRoundedRect(QRectF(4 - apart / 2, 6, 11, 7), 3, 3);
    p.drawRoundedRect(QRectF(12 + apart / 2, 9, 11, 7), 3, 3);
    return pixmap;
}

QPixmap dropArrow()
{
    QPixmap pixmap = blank({17, 21});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::gray, 1));
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    p.drawRect(QRectF(0.5, 0.5, 16, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The triangle is 9 wide and 6 high, centred on x 8.5 in the 17-pixel width.
    p.drawPolygon(QPolygonF({QPointF(4, 8), QPointF(13, 8), QPointF(8.5, 14)}));
    return pixmap;
}

QPixmap moreFormats()
{
    QPixmap pixmap = blank({64, 24});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1));
    p.setBrush(QColor(0xE8, 0xE8, 0xF8));
    p.drawRoundedRect(QRectF(0.5, 0.5, 63, 23), 6, 6);
    p.setBrush(QColor(0x00, 0x00, 0x80));
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(22 + 10 * i, 12), 2.5, 2.5);
    return pixmap;
}

void paintSwatch(QPainter &painter, const QRectF &rect, common::Colour back, common::Colour text, bool border,
                 const QString &sample, int pressed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Example: rect 0,0,40,20 with pressed 1 becomes 1.5,1.5 and 39 × 19, with a radius of 4.75.
    // The half-pixel inset keeps the border inside rect.
    const QRectF r = rect.translated(pressed, pressed).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = std::min(r.width(), r.height()) / 4;
    // A borderless style still gets a grey dotted outline, so its swatch has an edge.
    painter.setPen(border ? QPen(Qt::black, 1) : QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
    painter.setBrush(common::colourFromBgr(back));
    painter.drawRoundedRect(r, radius, radius);
    painter.setPen(common::colourFromBgr(text));
    // The sample moves a little further, as its own pressed look.
    painter.drawText(r.translated(pressed / 2.0, pressed / 2.0), Qt::AlignCenter, sample);
    painter.restore();
}

} // namespace formatui::artwork
