/*
 * Draws the small keyboard picture and lets it be both tapped and dragged. A press records where
 * the pointer and the widget were. Each move shifts the widget by the pointer's travel since that
 * press. The release emits tapped() only when the widget ended close to where it started. Move and
 * release do nothing until a press has set m_pressed.
 */
#include "whiteboard/keyboardbutton.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace whiteboard {

KeyboardButton::KeyboardButton(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("minKeyBd"));
    // Takes its 56 x 32 size at once, so it has that size even when no layout sizes it.
    resize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

QSize KeyboardButton::sizeHint() const
{
    return {56, 32};
}

void KeyboardButton::paintEvent(QPaintEvent *)
{
    // A little keyboard: a dark-blue tray with three rows of yellow keys and
    // a space bar.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x60), 1));
    p.setBrush(QColor(0x00, 0x00, 0x80));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0x00));
    // Keys are 4 pixels square on a 6-pixel pitch, and odd rows are set 2 pixels right: row 1,
    // column 0 starts at (7, 10).
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 8; ++column)
            p.drawRect(QRectF(5 + column * 6 + (row % 2) * 2, 4 + row * 6, 4, 4));
    }
    p.drawRect(QRectF(14, 23, 28, 4));
}

void KeyboardButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressPosition = pos();
    // Raised so it is drawn above its siblings while it is dragged over them.
    raise();
}

void KeyboardButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || event->buttons() == Qt::NoButton)
        return;
    // Works from global positions because the widget's own position changes as it moves; local
    // positions would feed that movement back into the offset.
    move(m_pressPosition + event->globalPosition().toPoint() - m_pressGlobal);
}

void KeyboardButton::mouseReleaseEvent(QMouseEvent *)
{
    // Clears the flag and learns whether a press started here; a release without a press emits
    // nothing.
    if (!std::exchange(m_pressed, false))
        return;
    const QPoint travel = pos() - m_pressPosition;
    // Compares squared travel: (2, 1) gives 5 and is a tap, while (2, 2) gives 8 and is a drag.
    if (travel.x() * travel.x() + travel.y() * travel.y() < 7)
        Q_EMIT tapped();
}

} // namespace whiteboard
