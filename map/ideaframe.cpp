/*
 * Holds one idea box's values, sizes the box and draws it. Changes to the font size, the picture
 * flag or the picture size lay the box out again only when the value differs; text and font-name
 * changes always do, since the measurement depends on the system's fonts. paint() then draws the
 * background, the picture, a thicker border and the text, using the rectangles from the last
 * layout.
 */
#include "map/ideaframe.h"

#include "common/colour.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace map {

BoxLayout layOutBox(int tw, int th, bool hasPicture, int picWidth, int picHeight)
{
    BoxLayout b;
    // A 40 x 18 text with no picture gives a 58 x 34 box, with the text starting at x 9.
    b.height = th + 16 + (hasPicture ? picHeight : 0);
    b.width = tw > kMinIdeaWidth ? tw + 8 : kMinIdeaWidth;
    b.text = QRectF(b.width / 2.0 - tw / 2.0, kTextTop, tw, th);
    b.picture = QRectF(b.width / 2.0 - picWidth / 2.0, kTextTop + th, picWidth, picHeight);
    return b;
}

IdeaFrame::IdeaFrame()
{
    layOut();
}

QFont IdeaFrame::font() const
{
    QFont font(m_fontName);
    font.setPointSize(m_fontSize);
    font.setItalic(m_italic);
    return font;
}

void IdeaFrame::setText(const QString &text)
{
    // Measured again even when the text is the same: the fonts the system
    // offers may have changed since.
    m_text = text;
    layOut();
}

bool IdeaFrame::knowsFont(const QString &name)
{
    return QFontDatabase::hasFamily(name) || !QFont::substitutes(name).isEmpty();
}

void IdeaFrame::setIdeaFontName(const QString &name)
{
    if (knowsFont(name))
        m_fontName = name;
    layOut();
}

void IdeaFrame::setIdeaFontSize(int points)
{
    // Non-positive or unchanged sizes return early and skip the layout.
    if (points <= 0 || points == m_fontSize)
        return;
    m_fontSize = points;
    layOut();
}

void IdeaFrame::setHasPicture(bool shown)
{
    if (shown == m_hasPicture)
        return;
    m_hasPicture = shown;
    layOut();
}

void IdeaFrame::setPicSize(int width, int height)
{
    if (width == m_picWidth && height == m_picHeight)
        return;
    m_picWidth = width;
    m_picHeight = height;
    layOut();
}

void IdeaFrame::paint(QPainter &painter) const
{
    const QRectF box(0, 0, width(), height());
    const qreal radius = cornerRadius();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // The 1-pixel pen draws the base outline; a wider border is drawn again after the picture.
    painter.setPen(hasBorder ? QPen(Qt::black, 1) : Qt::NoPen);
    painter.setBrush(common::colourFromBgr(backColour));
    // The half-pixel inset puts the 1-pixel antialiased line on pixel centres inside the box.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    if (m_hasPicture && !picture.isNull()) {
        painter.save();
        // The clip keeps a picture that is larger than the box from spilling outside it.
        painter.setClipRect(box);
        painter.drawImage(m_layout.picture, picture);
        painter.restore();
    }
    if (hasBorder && borderWidth > 1) {
        // Insetting by half the pen width keeps the whole stroke inside the box: a width of 4 is
        // inset by 2.
        const qreal half = borderWidth / 2.0;
        painter.setPen(QPen(Qt::black, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(half, half, -half, -half), radius, radius);
    }

    painter.setFont(font());
    painter.setPen(common::colourFromBgr(fontColour));
    // The text is drawn on one line, centred in the text rectangle from the layout, in the font
    // colour converted from the stored blue-green-red value.
    painter.drawText(m_layout.text, Qt::AlignCenter | Qt::TextSingleLine, m_text);
    painter.restore();
}

void IdeaFrame::layOut()
{
    const QFontMetrics metrics(font());
    m_layout = layOutBox(metrics.horizontalAdvance(m_text), metrics.height(), m_hasPicture, m_picWidth, m_picHeight);
}

} // namespace map
