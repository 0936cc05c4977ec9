/*
 * Paints the presentation screens' small pictures with QPainter, so no image files are needed.
 * Each call paints a new pixmap. Most pictures start from a transparent one; closePicture paints
 * over its whole area. The plus and minus pictures share one routine, which differs only in its
 * fill colour and the upright bar.
 */
#include "present/presartwork.h"

#include <QPainter>
#include <QPainterPath>

namespace present::artwork {
namespace {

const QColor kDarkBlue(0x00, 0x00, 0x80);

QPixmap blank(int w, int h)
{
    QPixmap picture(w, h);
    picture.fill(Qt::transparent);
    return picture;
}

QPixmap signPicture(bool plus)
{
    QPixmap picture = blank(15, 15);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kDarkBlue, 1));
    p.setBrush(plus ? QColor(0xFF, 0xFF, 0xC0) : QColor(0xE0, 0xE0, 0xE0));
    // The half-pixel offset puts the 1-pixel outline on pixel centres, so the 14-wide circle fits
    // inside 15 pixels.
    p.drawEllipse(QRectF(0.5, 0.5, 14, 14));
    // Antialiasing is turned off so that the bars fall on whole pixels. The flat bar covers
    // columns 4 to 10 on rows 7 and 8, and the upright bar covers rows 4 to 10 on columns 7 and 8,
    // so they cross in the middle.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(4, 7, 7, 2), kDarkBlue);
    if (plus)
        p.fillRect(QRect(7, 4, 2, 7), kDarkBlue);
    return picture;
}

} // namespace

QPixmap plusPicture()
{
    return signPicture(true);
}

QPixmap minusPicture()
{
    return signPicture(false);
}

QPixmap stopPicture()
{
    QPixmap picture = blank(64, 24);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(0xC0, 0x00, 0x00));
    p.drawRoundedRect(QRectF(0.5, 0.5, 63, 23), 6, 6);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // The 12-pixel square is centred: 26 + 6 = 32 across and 6 + 6 = 12 down, half of 64 by 24.
    p.drawRect(QRectF(26, 6, 12, 12));
    return picture;
}

QPixmap miniFeltPicture()
{
    QPixmap picture = blank(32, 16);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tip;
    tip.moveTo(8, 4);
    tip.lineTo(1, 7);
    tip.lineTo(1, 9);
    tip.lineTo(8, 12);
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x90, 0x00, 0x00));
    p.drawPath(tip);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The body runs from x = 8 to 26 and the dark cap from 26 to 32, with a one-pixel shine line
    // on top and a black line just below the body.
    p.fillRect(QRect(8, 2, 18, 12), QColor(0xFF, 0x00, 0x00));
    p.fillRect(QRect(8, 4, 18, 1), Qt::white);
    p.fillRect(QRect(26, 2, 6, 12), QColor(0x80, 0x00, 0x00));
    p.fillRect(QRect(8, 14, 24, 1), Qt::black);
    return picture;
}

QPixmap closePicture()
{
    QPixmap picture = blank(12, 12);
    QPainter p(&picture);
    // Filled white so that the box stays visible on any background; its border runs from 0 to 11.
    p.fillRect(picture.rect(), Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(0, 0, 11, 11);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(3, 3, 8, 8);
    p.drawLine(8, 3, 3, 8);
    return picture;
}

} // namespace present::artwork
