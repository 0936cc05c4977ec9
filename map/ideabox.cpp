/*
 * Sizes an idea box from its text, font and picture: each setter stores its value and calls
 * layOut(). layOut() measures the text in the current font and hands the numbers to layOutBox,
 * which places the text and the picture.
 */
#include "map/ideabox.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace map {

BoxLayout layOutBox(int tw, int th, bool hasPicture, int picWidth, int picHeight)
{
    BoxLayout b;
    // With tw 100, th 20 and a picture 48 high, the box is 84 high and 108 wide; the text starts
    // at x 4 and the picture at x 30, y 28.
    b.height = th + 16 + (hasPicture ? picHeight : 0);
    // A text exactly 58 wide keeps the 58-wide box; one 59 wide gets a 67-wide box.
    b.width = tw > kMinIdeaWidth ? tw + 8 : kMinIdeaWidth;
    b.text = QRectF(b.width / 2.0 - tw / 2.0, kTextTop, tw, th);
    b.picture = QRectF(b.width / 2.0 - picWidth / 2.0, kTextTop + th, picWidth, picHeight);
    return b;
}

IdeaBox::IdeaBox()
{
    layOut();
}

QFont IdeaBox::font() const
{
    QFont font(m_fontName);
    font.setPointSize(m_fontSize);
    font.setItalic(m_italic);
    return font;
}

void IdeaBox::setText(const QString &text)
{
    m_text = text;
    layOut();
}

void IdeaBox::setIdeaFontName(const QString &name)
{
    // An unknown font name leaves the previous font in place, but the box is still laid out again.
    if (QFontDatabase::hasFamily(name) || !QFont::substitutes(name).isEmpty())
        m_fontName = name;
    layOut();
}

void IdeaBox::setIdeaFontSize(int points)
{
    // Sizes of zero or less are ignored.
    if (points > 0)
        m_fontSize = points;
    layOut();
}

void IdeaBox::setHasPicture(bool shown)
{
    m_hasPicture = shown;
    layOut();
}

void IdeaBox::setPicSize(int width, int height)
{
    m_picWidth = width;
    m_picHeight = height;
    layOut();
}

void IdeaBox::setSelected(bool selected)
{
    m_selected = selected;
    // The outline is taken from the box's size at the moment of selection; deselecting leaves the
    // last outline as it was.
    if (selected)
        m_selectionOutline = QRectF(2, 2, width() - 3, height() - 3);
}

void IdeaBox::layOut()
{
    const QFontMetrics metrics(font());
    // The width is one unwrapped line's advance and the height one line of the font, so an empty
    // text is zero wide and one line high.
    m_layout = layOutBox(metrics.horizontalAdvance(m_text), metrics.height(), m_hasPicture, m_picWidth, m_picHeight);
}

} // namespace map
