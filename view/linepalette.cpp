/*
 * Two hand-drawn drop-down panels for links. LinePalette paints twenty colour swatches and, when
 * arrowheads are selectable, three arrowhead choices drawn with the page's own link painter;
 * DefaultLineColourPanel paints nine colour bars. Each panel paints and hit-tests through the same
 * rectangle functions, so what is drawn is what a click finds. A click on a choice hides the panel
 * and then emits the choice, with colours turned from the tables' RGB into BGR.
 */
#include "view/linepalette.h"

#include "common/colour.h"
#include "map/links.h"
#include "map/mappainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace view {

using common::Colour;
namespace {

Colour bgrFromRgb(unsigned rgb)
{
    // Swaps the red and blue bytes and keeps green: 0xFF8000 becomes 0x0080FF.
    return static_cast<Colour>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

const QColor kFrameBlue(0x00, 0x00, 0xC0);

// Each choice shows the selected link as the pupil sees it on the page: a
// short stretch of it, in its direction and colour, with the arrowhead that
// state gives it (state 1 points at end 1, state 2 at end 2, state 0 has none).
// The page draws an arrowhead's tip at the middle of a link; here the stretch
// ends at the tip, so that the little picture reads as an arrow.
void paintArrowChoice(QPainter &p, const QRect &r, int state, QPointF direction, common::Colour colour)
{
    // as long as fits the picture
    const double across = std::abs(direction.x()) > 1e-6 ? (r.width() / 2.0 - 4) / std::abs(direction.x()) : 1e9;
    // The half-length that keeps the stretch 4 pixels inside the sides and 3 inside the top and
    // bottom; a near-zero component gives 1e9, so that axis never limits it. In a 40x24 rectangle
    // with direction (1, 0): across 16, down 1e9, half 16.
    const double down = std::abs(direction.y()) > 1e-6 ? (r.height() / 2.0 - 3) / std::abs(direction.y()) : 1e9;
    const double half = std::min(across, down);
    const QPointF centre = QRectF(r).center();
    map::Link shown;
    // A near-white link would vanish on the white panel, so it is shown grey.
    shown.colour = common::colourFromBgr(colour).lightness() > 230 ? common::Colour(0x808080) : colour;
    shown.visible = true;
    shown.endsKnown = true;
    shown.arrowState = QString::number(state);
    p.save();
    if (state == 0) {
        shown.line = QLineF(centre - direction * half, centre + direction * half);
    } else {
        // towards the end the arrowhead points at
        const QPointF towards = state == 2 ? direction : -direction;
        const QPointF tip = centre + towards * half;
        // The line runs 2*half either side of the tip, so its middle, where the link painter puts
        // the arrowhead tip, lies on the tip.
        shown.line = QLineF(tip - direction * 2 * half, tip + direction * 2 * half);
        const QPointF side(-towards.y(), towards.x());
        const QPointF edge = tip + towards * 1.5;
        p.setClipPath([&] {
            QPainterPath behind;
            behind.addPolygon(QPolygonF{edge + side * 100, edge + side * 100 - towards * 100,
                                        edge - side * 100 - towards * 100, edge - side * 100});
            return behind;
        }());
    }
    map::paintLink(p, shown);
    // Drops the clip before the next choice is drawn.
    p.restore();
}

} // namespace

LinePalette::LinePalette(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ColPD"));
    resize(kWidth, kHeight);
    hide();
}

QRect LinePalette::swatchRect(int index)
{
    // Five columns on a 28-pixel pitch: index 7 sits at column 2, row 1, so (62, 34). The fourth
    // row ends at 114, inside kHeight.
    return {6 + 28 * (index % 5), 6 + 28 * (index / 5), 24, 24};
}

QRect LinePalette::arrowRect(int state)
{
    // Left to right the states are 1, 0, 2; any other state also lands on the right, so state 1 is
    // at x 8, 0 at 54 and 2 at 100, below the swatches.
    const int position = state == 1 ? 0 : state == 0 ? 1 : 2;
    return {8 + 46 * position, 122, 40, 24};
}

void LinePalette::open(QPoint topLeft, bool arrowsSelectable, int currentArrowState, QLineF linkLine,
                       common::Colour linkColour)
{
    m_arrows = arrowsSelectable;
    // Any state but 1 or 2 is framed on the middle choice when painted.
    m_framed = currentArrowState;
    // A link of no length points as the page draws it: straight down.
    m_direction = linkLine.length() > 0 ? (linkLine.p2() - linkLine.p1()) / linkLine.length() : QPointF(0, 1);
    m_linkColour = linkColour;
    // Only a panel with arrowhead choices is tall enough to show their row.
    resize(kWidth, arrowsSelectable ? kHeightWithArrows : kHeight);
    move(topLeft);
    show();
    raise();
    update();
}

void LinePalette::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // Narrowed by one pixel so the right and bottom edges of the border fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    for (int i = 0; i < int(kSwatchColours.size()); ++i) {
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.setBrush(QColor::fromRgb(kSwatchColours[i]));
        p.drawRoundedRect(QRectF(swatchRect(i)).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    if (!m_arrows)
        return;
    for (int state : {1, 0, 2})
        paintArrowChoice(p, arrowRect(state), state, m_direction, m_linkColour);
    // ArrSelecta: the frame around the current choice.
    p.setPen(QPen(kFrameBlue, 3));
    p.setBrush(Qt::NoBrush);
    const QRect chosen = arrowRect(m_framed == 1 || m_framed == 2 ? m_framed : 0);
    // The frame lies 3 pixels outside the choice.
    p.drawRect(chosen.adjusted(-3, -3, 3, 3));
}

void LinePalette::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < int(kSwatchColours.size()); ++i) {
        if (swatchRect(i).contains(at)) {
            hide();
            Q_EMIT colourChosen(bgrFromRgb(kSwatchColours[i]));
            return;
        }
    }
    // Without arrowhead choices, a click where their row would be does nothing.
    if (!m_arrows)
        return;
    for (int state : {1, 0, 2}) {
        if (arrowRect(state).contains(at)) {
            m_framed = state;
            hide();
            Q_EMIT arrowStateChosen(state);
            return;
        }
    }
}

DefaultLineColourPanel::DefaultLineColourPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("defLineColPD"));
    // Tall enough for the ninth bar plus a margin: barRect(8) ends at 213, so 221.
    resize(150, barRect(8).bottom() + 8);
    hide();
}

QRect DefaultLineColourPanel::barRect(int index)
{
    // Bars 14 high on a 20-pixel pitch, starting below the title's dividing line.
    return {10, 40 + 20 * index, 130, 14};
}

void DefaultLineColourPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont title(QStringLiteral("Arial"), 11);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::black);
    p.drawText(QRect(10, 6, 90, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Line colour"));
    p.setFont(QFont(QStringLiteral("Arial"), 9));
    p.drawText(QRect(96, 6, 50, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("(default)"));
    p.setPen(QColor(0xA0, 0xA0, 0xA0));
    p.drawLine(8, 31, width() - 9, 31);
    for (int i = 0; i < int(kColours.size()); ++i) {
        p.fillRect(barRect(i), QColor::fromRgb(kColours[i]));
        // A white bar gets a grey outline so it shows on the white panel.
        if (kColours[i] == 0xFFFFFF) {
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawRect(barRect(i).adjusted(0, 0, -1, -1));
        }
    }
}

void DefaultLineColourPanel::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < int(kColours.size()); ++i) {
        if (barRect(i).contains(event->position().toPoint())) {
            hide();
            Q_EMIT colourChosen(bgrFromRgb(kColours[i]));
            return;
        }
    }
}

} // namespace view
