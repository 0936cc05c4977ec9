#pragma once

#include "common/colour.h"
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <algorithm>

class QPainter;

namespace map {

// A colour as our files hold it: 24-bit blue-green-red, red in the low byte.
using common::Colour;

// Where the parts of an idea box go, from the size of its text and picture.
struct BoxLayout {
    int width = 0;
    int height = 0;
    QRectF text;    // one line, centred across the box, its top at 8
    QRectF picture; // directly under the text, centred across the box
};

inline constexpr int kMinIdeaWidth = 58;
inline constexpr int kTextTop = 8;

// tw and th: the text's width and height as drawn (an empty text is zero
// wide and one line high). A box is at least 58 wide; a wider text gets 4
// pixels each side. The picture adds its height but never its width:
// pictures are scaled to fit before they are placed.
BoxLayout layOutBox(int tw, int th, bool hasPicture, int picWidth, int picHeight);

// The values of one idea box. The box sizes itself whenever its text, font
// or picture size changes; nothing else sets its size.
class IdeaFrame
{
public:
    IdeaFrame();

    const QString &text() const { return m_text; }
    void setText(const QString &text);

    const QString &ideaFontName() const { return m_fontName; }
    // A font the system does not know is ignored; the box is laid out anyway.
    void setIdeaFontName(const QString &name);
    // The system has the font, or one that stands in for it.
    static bool knowsFont(const QString &name);
    int ideaFontSize() const { return m_fontSize; }
    void setIdeaFontSize(int points);
    bool italic() const { return m_italic; }
    void setItalic(bool italic) { m_italic = italic; }
    QFont font() const;

    Colour fontColour = 0;
    Colour backColour = 16777215;
    // The border is drawn in the window-text colour; BorderColour is kept
    // for the formatting dialog and the defaults only.
    bool hasBorder = true;
    int borderWidth = 1;
    Colour borderColour = 0;

    bool hasPicture() const { return m_hasPicture; }
    void setHasPicture(bool shown);
    QImage picture;
    int picWidth() const { return m_picWidth; }
    int picHeight() const { return m_picHeight; }
    void setPicSize(int width, int height);
    // PicRelFileName and PicFilename are two names of one stored value.
    QString picRelFileName;
    const QString &picFilename() const { return picRelFileName; }

    QString notes;
    QString owner;
    QString linkedFile;

    // The selection outline of a box of this size.
    QRectF selectionOutline() const { return QRectF(2, 2, width() - 3, height() - 3); }
    // The corners' radius of the box and of its outline.
    qreal cornerRadius() const { return std::min(width(), height()) / 6.0; }

    // Draws the box with its top-left corner at 0, 0: background, picture,
    // border and text.
    void paint(QPainter &painter) const;

    const BoxLayout &layout() const { return m_layout; }
    int width() const { return m_layout.width; }
    int height() const { return m_layout.height; }

private:
    void layOut();

    QString m_text = QStringLiteral("text");
    QString m_fontName = QStringLiteral("Arial");
    int m_fontSize = 14;
    bool m_italic = false;
    bool m_hasPicture = false;
    int m_picWidth = 48;
    int m_picHeight = 48;
    BoxLayout m_layout;
};

} // namespace map
