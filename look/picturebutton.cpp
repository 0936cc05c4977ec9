/*
 * Makes a picture act as a push button. A press emits pressed and shifts the widget 2 pixels right
 * and down from a recorded rest position. Moves while held track whether the pointer has slid off
 * (rest look) or back on (pressed look). A release restores the place and emits released, then
 * clicked only when the pointer is still on the button. m_down, m_slidOff and m_restPosition carry
 * this state from press to release.
 */
#include "look/picturebutton.h"

#include "settings/translatedialog.h"

#include <QMouseEvent>
#include <QPainter>

namespace look {

PictureButton::PictureButton(const QPixmap &picture, QWidget *parent) : QWidget(parent), m_picture(picture)
{
    setProperty(settings::kImageControlProperty, true);
    // The device-independent size keeps a high-density pixmap from making the button twice as
    // large.
    resize(m_picture.deviceIndependentSize().toSize());
}

void PictureButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

QSize PictureButton::sizeHint() const
{
    return m_picture.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_picture);
}

void PictureButton::pressLook()
{
    // The place is recorded at every press, so releaseLook returns the button to wherever it was
    // at that press.
    m_restPosition = pos();
    move(pos() + QPoint(2, 2));
    m_slidOff = false;
}

void PictureButton::releaseLook()
{
    // A button that was moved meanwhile (the window was laid out again)
    // stays where it was put.
    const QPoint offset = pos() - m_restPosition;
    // The pressed look moves the button by 2, so an offset within 3 means only that look moved it;
    // a button laid out 40 pixels away meanwhile stays at its new place.
    if (std::abs(offset.x()) <= 3 && std::abs(offset.y()) <= 3)
        move(m_restPosition);
}

bool PictureButton::isOutside(QPoint p) const
{
    return !rect().contains(p);
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_down = true;
    Q_EMIT pressed();
    pressLook();
}

void PictureButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_down)
        return;
    // The test is in the widget's own coordinates, so the 2-pixel shift of the pressed look moves
    // the tested area with it.
    if (isOutside(event->position().toPoint())) {
        if (!m_slidOff) {
            releaseLook();
            m_slidOff = true;
        }
    } else if (m_slidOff) {
        // pressLook also clears m_slidOff, so a later release over the button still clicks.
        pressLook();
    }
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_down)
        return;
    m_down = false;
    // The last move may not have reached us before the release.
    if (isOutside(event->position().toPoint()) && !m_slidOff) {
        releaseLook();
        m_slidOff = true;
    }
    if (!m_slidOff)
        releaseLook();
    Q_EMIT released();
    // clicked follows only when the pointer never slid off, or slid back on before the release.
    if (!m_slidOff)
        Q_EMIT clicked();
}

} // namespace look
