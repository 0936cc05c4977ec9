/*
 * A widget that paints 24 pens stacked top to bottom, each row penHeight high. drawPens takes
 * their colours from format::penColour for the palette, and paintEvent draws each pen the exposed
 * area touches. The open pen is painted without its cap. Setters mark propertiesChanged. Only pen
 * size and palette call drawPens, which refreshes the colours, the open pen's colour and the
 * geometry.
 */
#include "formatui/feltpens.h"

#include "format/feltpalettes.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace formatui {
namespace {

// Across the box: the felt tip, the body and the cap at its right end.
constexpr int kTipWidth = 14;
// The pen's right edge. The cap's 20 pixels end there.
constexpr int kBodyRight = 70;
constexpr int kLidWidth = 20;

} // namespace

FeltPens::FeltPens(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("penSet"));
    setCursor(Qt::PointingHandCursor);
    drawPens();
}

QSize FeltPens::sizeHint() const
{
    // Example: 72 × 384 for small pens, 72 × 768 for big ones.
    return {kBodyRight + 2, kPens * penHeight()};
}

void FeltPens::drawPens()
{
    for (int pen = 0; pen < kPens; ++pen)
        m_colours[pen] = format::penColour(m_palette, pen);
    // The open pen stays the same index, and its colour follows the new palette.
    m_currentPenCol = m_colours[m_currentPen];
    // sizeHint depends on pen size, so layouts must ask again.
    updateGeometry();
    update();
}

void FeltPens::setPenSize(int size)
{
    m_penSize = size;
    m_propertiesChanged = true;
    drawPens();
}

void FeltPens::setColPalette(int palette)
{
    // Example: palette 3 or -1 becomes palette 0.
    m_palette = palette >= 0 && palette < format::kPalettes ? palette : 0;
    m_propertiesChanged = true;
    drawPens();
}

void FeltPens::setForeColor(common::Colour colour)
{
    m_foreColor = colour;
    m_propertiesChanged = true;
}

void FeltPens::setNumPens(int count)
{
    // Stored only. No redraw follows.
    m_numPens = count;
    m_propertiesChanged = true;
}

QRect FeltPens::penRect(int pen) const
{
    // Example: small pen 3 covers rows 48 to 63.
    return {0, pen * penHeight(), kBodyRight, penHeight()};
}

QRect FeltPens::lidRect(int pen) const
{
    const QRect body = penRect(pen);
    // body.right() is 69, so the cap spans x 50 to 69.
    return {body.right() - kLidWidth + 1, body.top(), kLidWidth, body.height()};
}

void FeltPens::choosePen(int pen)
{
    if (pen < 0 || pen >= kPens)
        return;
    const int before = m_currentPen;
    m_currentPen = pen;
    m_currentPenCol = m_colours[pen];
    // Only the two affected rows repaint. The signal fires even when the same pen is chosen again.
    update(penRect(before));
    update(penRect(pen));
    Q_EMIT penChosen(pen, m_currentPenCol);
}

void FeltPens::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    // Clicks at x 70 or beyond, or below the last pen, choose nothing.
    for (int pen = 0; pen < kPens; ++pen) {
        if (penRect(pen).contains(p)) {
            choosePen(pen);
            return;
        }
    }
}

void FeltPens::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    for (int pen = 0; pen < kPens; ++pen) {
        if (event->rect().intersects(penRect(pen)))
            paintPen(p, pen);
    }
}

void FeltPens::paintPen(QPainter &p, int pen) const
{
    const QRect r = penRect(pen);
    const int h = r.height();
    // Example: small pens, 16 high with a 1-pixel shadow, get a body at rows 1 to 14, a highlight
    // at row 3 and the shadow at row 15.
    const int shadow = m_penSize == kSmallPens ? 1 : 2;
    const QColor colour = common::colourFromBgr(m_colours[pen]);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // the felt tip
    QPainterPath tip;
    // A wedge that narrows from 20–80% of the height at x 14 to 40–60% at the left edge.
    tip.moveTo(r.left() + kTipWidth, r.top() + h * 0.2);
    tip.lineTo(r.left() + 2, r.top() + h * 0.4);
    tip.lineTo(r.left() + 2, r.top() + h * 0.6);
    tip.lineTo(r.left() + kTipWidth, r.top() + h * 0.8);
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour.darker(130));
    p.drawPath(tip);
    // Off again, so the rectangle fills land on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    // the body, with its highlight and its shadow
    const QRect body(r.left() + kTipWidth, r.top() + 1, kBodyRight - kTipWidth, h - 1 - shadow);
    p.fillRect(body, colour);
    p.fillRect(QRect(body.left(), r.top() + h / 5, body.width(), 1), Qt::white);
    p.fillRect(QRect(body.left(), r.top() + h - shadow, body.width(), shadow), Qt::black);
    // the cap, or the open pen's bare end
    if (lidShown(pen)) {
        const QRect lid = lidRect(pen).adjusted(0, 1, 0, -shadow);
        p.fillRect(lid, colour.darker(150));
        p.fillRect(QRect(lid.left(), lid.top(), 2, lid.height()), QColor(0x20, 0x20, 0x20));
    } else {
        // The open pen shows a white strip over x 66 to 69 where its cap would be.
        p.fillRect(QRect(r.right() - 3, r.top() + 1, 4, h - 1 - shadow), Qt::white);
    }
    p.restore();
}

} // namespace formatui
