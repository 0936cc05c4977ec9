#pragma once

#include "common/colour.h"

#include <QWidget>

#include <array>

namespace formatui {

// A box of felt-tip pens: a column of 24 coloured pens, one of them open
// (its cap off). The open pen's colour is the drawing colour that the
// windows holding the box read at each press on their drawing surface. A
// click on a pen's body or its cap opens that pen.
class FeltPens : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPens = 24;
    static constexpr int kSmallPens = 16;

    explicit FeltPens(QWidget *parent = nullptr);

    int currentPen() const { return m_currentPen; }
    // The open pen's colour (blue-green-red): red before any pen is chosen.
    common::Colour CurrentPenCol() const { return m_currentPenCol; }
    // 16 gives small pens, 16 pixels high and edge to edge; any other size
    // big pens, 32 high and 32 apart.
    int penSize() const { return m_penSize; }
    void setPenSize(int size);
    // 0 to 2: the palette the pens take their colours from.
    int ColPalette() const { return m_palette; }
    void setColPalette(int palette);
    // Kept for whoever stores the control's properties; they change nothing.
    common::Colour ForeColor() const { return m_foreColor; }
    void setForeColor(common::Colour colour);
    int numPens() const { return m_numPens; }
    void setNumPens(int count);
    // Some property was set since the box was made.
    bool propertiesChanged() const { return m_propertiesChanged; }

    // Opens pen i and caps the one that was open.
    void choosePen(int pen);
    common::Colour penColour(int pen) const { return m_colours.at(pen); }
    // The pen's body and cap, in the box's coordinates.
    QRect penRect(int pen) const;
    QRect lidRect(int pen) const;
    bool lidShown(int pen) const { return pen != m_currentPen; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void penChosen(int pen, common::Colour colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Gives the pens their colours and size.
    void drawPens();
    int penHeight() const { return m_penSize == kSmallPens ? 16 : 32; }
    void paintPen(QPainter &painter, int pen) const;

    int m_currentPen = 0;
    common::Colour m_currentPenCol = 255;
    int m_penSize = kSmallPens;
    int m_palette = 0;
    common::Colour m_foreColor = 0;
    int m_numPens = 0;
    bool m_propertiesChanged = false;
    std::array<common::Colour, kPens> m_colours = {};
};

} // namespace formatui
