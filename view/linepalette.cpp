#include "view/linepalette.h"

#include "common/colour.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace view {

using common::Colour;
namespace {

Colour bgrFromRgb(unsigned rgb)
{
    return static_cast<Colour>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

const QColor kFrameBlue(0x00, 0x00, 0xC0);

// A short link with its arrowhead as each choice shows it: state 1 points
// left at the end the drag finished on, state 2 right, state 0 has none.
void paintArrowChoice(QPainter &p, const QRect &r, int state)
{
    const QPointF left(r.left() + 4, r.center().y());
    const QPointF right(r.right() - 4, r.center().y());
    p.setPen(QPen(QColor(0x00, 0x00, 0xFF), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(left, right);
    if (state == 0)
        return;
    const QPointF tip = (left + right) / 2;
    const double d = state == 1 ? 9 : -9;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip + QPointF(d, -5));
    head.lineTo(tip + QPointF(d, 5));
    head.closeSubpath();
    p.setBrush(QColor(0x00, 0x00, 0xFF));
    p.drawPath(head);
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
    return {6 + 28 * (index % 5), 6 + 28 * (index / 5), 24, 24};
}

QRect LinePalette::arrowRect(int state)
{
    const int position = state == 1 ? 0 : state == 0 ? 1 : 2;
    return {8 + 46 * position, 122, 40, 24};
}

void LinePalette::open(QPoint topLeft, bool arrowsSelectable, int currentArrowState)
{
    m_arrows = arrowsSelectable;
    m_framed = currentArrowState;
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
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    for (int i = 0; i < int(kSwatchColours.size()); ++i) {
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.setBrush(QColor::fromRgb(kSwatchColours[i]));
        p.drawRoundedRect(QRectF(swatchRect(i)).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
    if (!m_arrows)
        return;
    for (int state : {1, 0, 2})
        paintArrowChoice(p, arrowRect(state), state);
    // ArrSelecta: the frame around the current choice.
    p.setPen(QPen(kFrameBlue, 3));
    p.setBrush(Qt::NoBrush);
    const QRect chosen = arrowRect(m_framed == 1 || m_framed == 2 ? m_framed : 0);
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
    resize(150, barRect(8).bottom() + 8);
    hide();
}

QRect DefaultLineColourPanel::barRect(int index)
{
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
