/*
 * Draws the pictures of the sound controls as pixmaps, made fresh on each call. Four keys share
 * one 36 by 32 face: a rounded frame with a light-to-grey vertical gradient. Each key then adds
 * its sign in the key's own pixel coordinates. The note button is drawn on its own at 28 by 24 on
 * a pale yellow face.
 */
#include "formatui/soundartwork.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace formatui::artwork {
namespace {

constexpr QSize kKey(36, 32);

// A key of the sound controls with its sign drawn on it.
QPixmap key(const std::function<void(QPainter &)> &sign)
{
    QPixmap pixmap(kKey);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, kKey.height());
    face.setColorAt(0, QColor(0xF4, 0xF4, 0xF4));
    face.setColorAt(1, QColor(0xB8, 0xB8, 0xC4));
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1));
    p.setBrush(face);
    // The half-pixel offset and the one-pixel shrink keep the one-pixel antialiased frame whole
    // inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, kKey.width() - 1, kKey.height() - 1), 5, 5);
    sign(p);
    return pixmap;
}

} // namespace

QPixmap recordButton()
{
    return key([](QPainter &p) {
        p.setPen(QPen(QColor(0x80, 0x00, 0x00), 1));
        p.setBrush(QColor(0xE0, 0x10, 0x10));
        // The centre (18, 16) is the middle of the 36 by 32 key.
        p.drawEllipse(QPointF(18, 16), 8, 8);
    });
}

QPixmap stopButton()
{
    return key([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x20, 0x30));
        // A 14-pixel square from (11, 9) to (25, 23), near the key's middle.
        p.drawRect(QRectF(11, 9, 14, 14));
    });
}

QPixmap playButton()
{
    return key([](QPainter &p) {
        p.setPen(QPen(QColor(0x00, 0x50, 0x00), 1));
        p.setBrush(QColor(0x10, 0xB0, 0x20));
        QPainterPath triangle;
        // The triangle spans x from 12 to 27 and y from 7.5 to 24.5, and points right with its tip
        // at mid-height 16.
        triangle.moveTo(12, 7.5);
        triangle.lineTo(27, 16);
        triangle.lineTo(12, 24.5);
        triangle.closeSubpath();
        p.drawPath(triangle);
    });
}

QPixmap soundLevelsButton()
{
    return key([](QPainter &p) {
        p.setPen(Qt::NoPen);
        const QColor colours[] = {QColor(0x10, 0xB0, 0x20), QColor(0x10, 0xB0, 0x20), QColor(0xE0, 0xC0, 0x10),
                                  QColor(0xE0, 0x10, 0x10)};
        for (int bar = 0; bar < 4; ++bar) {
            // Bars grow by 5 and stand on y = 26. Bar 0 is 6 high from y 20, and bar 3 is 21 high
            // from y 5. They are 4 wide and 5.5 apart.
            const qreal height = 6 + bar * 5;
            p.setBrush(colours[bar]);
            p.drawRect(QRectF(8 + bar * 5.5, 26 - height, 4, height));
        }
    });
}

QPixmap soundNoteButton()
{
    QPixmap pixmap(QSize(28, 24));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1));
    p.setBrush(QColor(0xFF, 0xFF, 0xC0));
    p.drawRoundedRect(QRectF(0.5, 0.5, 27, 23), 5, 5);
    // the loudspeaker
    p.setBrush(QColor(0x30, 0x30, 0x40));
    QPainterPath speaker;
    speaker.moveTo(4, 9);
    speaker.lineTo(8, 9);
    speaker.lineTo(13, 4.5);
    speaker.lineTo(13, 19.5);
    speaker.lineTo(8, 15);
    speaker.lineTo(4, 15);
    speaker.closeSubpath();
    p.drawPath(speaker);
    // its sound
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x00, 0x00, 0xC0), 1.6, Qt::SolidLine, Qt::RoundCap));
    // Qt arc angles are in sixteenths of a degree. These arcs run from -50 to 50 and from -55 to
    // 55 degrees around the right-pointing direction, making two waves to the right of the
    // speaker.
    p.drawArc(QRectF(11, 8, 8, 8), -50 * 16, 100 * 16);
    p.drawArc(QRectF(9, 4.5, 14, 15), -55 * 16, 110 * 16);
    return pixmap;
}

} // namespace formatui::artwork
