#pragma once

#include "common/colour.h"

#include <QLineF>
#include <QWidget>

#include <array>

namespace view {

// The twenty colours of the shared colour panel, as RGB.
inline constexpr std::array<unsigned, 20> kSwatchColours = {
    0xFF0000, 0xFF8000, 0xFFFF00, 0x00C000, 0x0000FF, 0xFF8080, 0xFFC080, 0xC0C000, 0x00FF00, 0x00FFFF,
    0xC000C0, 0x804000, 0x808080, 0x000080, 0x000000, 0xFF00FF, 0xC04000, 0xC0C0C0, 0x0000C0, 0x800080};

// The colour panel `ColPD` as links use it: twenty swatches and, when
// arrowheads are selectable, a row of the three arrowhead choices with the
// current one framed.
class LinePalette : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 148;
    static constexpr int kHeightWithArrows = 153;
    static constexpr int kHeight = 125;

    explicit LinePalette(QWidget *parent);

    // Shows the panel with its top-left corner at the given point; the
    // arrowhead choices show the link whose line and colour are given.
    void open(QPoint topLeft, bool arrowsSelectable, int currentArrowState, QLineF linkLine = {},
              common::Colour linkColour = 0);

    static QRect swatchRect(int index);
    // The arrowhead choices from the left: state 1, state 0, state 2.
    static QRect arrowRect(int state);

Q_SIGNALS:
    void colourChosen(common::Colour colour);
    void arrowStateChosen(int state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_arrows = false;
    int m_framed = 1;
    QPointF m_direction{1, 0};
    common::Colour m_linkColour = 0;
};

// The panel `defLineColPD`: the colour that new links get.
class DefaultLineColourPanel : public QWidget
{
    Q_OBJECT

public:
    // Red, orange, yellow, green, blue, navy, purple, black, white (RGB).
    static constexpr std::array<unsigned, 9> kColours = {0xFF0000, 0xFF8000, 0xFFFF00, 0x00FF00, 0x0000FF,
                                                         0x000080, 0xC000C0, 0x000000, 0xFFFFFF};

    explicit DefaultLineColourPanel(QWidget *parent);

    static QRect barRect(int index);

Q_SIGNALS:
    void colourChosen(common::Colour colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace view
