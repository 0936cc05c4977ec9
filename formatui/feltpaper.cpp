/*
 * A widget that owns a 240 × 240 RGB32 image. Mouse events paint into it, and paintEvent only
 * copies it to the screen. Each press or double click first copies the surface through
 * keepForUndo, and undoDrawing can restore that copy once. The pen colour is read through the
 * callback at each use and converted from blue-green-red.
 */
#include "formatui/feltpaper.h"

#include "format/picturerules.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace formatui {

FeltPaper::FeltPaper(std::function<common::Colour()> penColour, QWidget *parent)
    : QWidget(parent), m_penColour(std::move(penColour)), m_surface(kSide, kSide, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("FeltPaper"));
    setFixedSize(kSide, kSide);
    setCursor(Qt::CrossCursor);
    m_surface.fill(Qt::white);
}

void FeltPaper::clear(common::Colour colour)
{
    m_surface.fill(common::colourFromBgr(colour));
    // A cleared surface has nothing to take back, and listeners are told so.
    m_canUndo = false;
    Q_EMIT undoChanged(false);
    update();
}

void FeltPaper::drawPicture(const QImage &picture)
{
    if (picture.isNull())
        return;
    QPainter p(&m_surface);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(format::fitOnSurface(picture.size(), m_surface.size(), format::FitRule::Surface), picture);
    update();
}

void FeltPaper::undoDrawing()
{
    if (!m_canUndo)
        return;
    m_surface = m_undoPic;
    m_canUndo = false;
    Q_EMIT undoChanged(false);
    update();
}

void FeltPaper::keepForUndo()
{
    m_undoPic = m_surface;
    m_canUndo = true;
    Q_EMIT undoChanged(true);
}

QColor FeltPaper::penQColor() const
{
    return common::colourFromBgr(m_penColour());
}

void FeltPaper::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_surface);
}

void FeltPaper::mousePressEvent(QMouseEvent *event)
{
    // The copy is taken before the dot, so undo removes the whole stroke begun here.
    keepForUndo();
    m_penWidth = event->button() == Qt::LeftButton ? kWidePen : kThinPen;
    m_last = event->position().toPoint();
    m_drawing = true;
    // Plain pixels, no smoothing: a fill stops at the pen's edge.
    QPainter p(&m_surface);
    p.setPen(Qt::NoPen);
    p.setBrush(penQColor());
    // A dot as wide as the pen.
    p.drawEllipse(QPointF(m_last) + QPointF(0.5, 0.5), m_penWidth / 2.0, m_penWidth / 2.0);
    update();
    Q_EMIT drawingStarted();
}

void FeltPaper::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Moves without a button only track the pointer, so the next line starts from where it is.
    if (m_drawing && event->buttons() != Qt::NoButton) {
        QPainter p(&m_surface);
        p.setPen(QPen(penQColor(), m_penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(m_last) + QPointF(0.5, 0.5), QPointF(at) + QPointF(0.5, 0.5));
        update();
    }
    m_last = at;
}

void FeltPaper::mouseReleaseEvent(QMouseEvent *)
{
    // exchange returns the old flag and clears it, so only a release after this widget's own press
    // or double click emits drawn.
    if (!std::exchange(m_drawing, false))
        return;
    Q_EMIT drawn();
}

void FeltPaper::mouseDoubleClickEvent(QMouseEvent *event)
{
    keepForUndo();
    // Just beyond the wide dot that the double click's first press set.
    const QPoint at = m_last + QPoint(8, 8);
    format::floodFill(m_surface, at, penQColor().rgb());
    m_last = event->position().toPoint();
    // Set so that the coming release emits drawn.
    m_drawing = true;
    update();
    Q_EMIT drawingStarted();
}

} // namespace formatui
