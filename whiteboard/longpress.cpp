/*
 * Turns a left press held still into a right click on the widgets it watches. A press that
 * qualifies starts a single-shot timer; moving too far, another press, or letting go stops it.
 * When the timer fires, held() sends a right press and release to the widget that was pressed. It
 * then sets m_swallowing, so the filter eats the rest of that left gesture up to its release and
 * the widget never sees it end. m_sending lets the events held() sends itself pass the filter
 * untouched.
 */
#include "whiteboard/longpress.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <utility>

namespace whiteboard {
namespace {

// Held still: the pointer stays within a page click's reach of the press.
constexpr double kStillSq = 16;

} // namespace

LongPress::LongPress(std::function<bool(const QPointingDevice *)> applies, QObject *parent)
    : QObject(parent), m_applies(std::move(applies))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kHoldMilliseconds);
    // Only the timer's firing reaches held(); the filter stops the timer to cancel a hold.
    connect(&m_timer, &QTimer::timeout, this, &LongPress::held);
}

void LongPress::watch(QWidget *widget)
{
    widget->installEventFilter(this);
}

bool LongPress::eventFilter(QObject *watched, QEvent *event)
{
    // The right press and release that held() sends come back through this filter; they must not
    // stop the timer or touch the swallowing state.
    if (m_sending)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Every press begins a gesture of its own.
        m_swallowing = false;
        m_timer.stop();
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Arms the timer only for a left press with no other button down, from a device that
        // `applies` accepts. Any other press still stops an earlier hold.
        if (mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::LeftButton && m_applies(mouse->pointingDevice())) {
            m_widget = static_cast<QWidget *>(watched);
            m_local = mouse->position();
            m_global = mouse->globalPosition();
            m_device = mouse->pointingDevice();
            m_timer.start();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_swallowing)
            return mouse->buttons().testFlag(Qt::LeftButton);
        const QPointF travel = mouse->globalPosition() - m_global;
        // Travel is measured in global pixels from the press. Once the pointer is 4 pixels away
        // (16 squared), the press counts as a drag and the hold is cancelled.
        if (m_timer.isActive() && travel.x() * travel.x() + travel.y() * travel.y() >= kStillSq)
            m_timer.stop();
        return false;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        m_timer.stop();
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A double-click inside the swallowed gesture is eaten too. Only the release ends the
        // swallowing.
        if (m_swallowing && mouse->button() == Qt::LeftButton) {
            if (event->type() == QEvent::MouseButtonRelease)
                m_swallowing = false;
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void LongPress::held()
{
    // Not when the press has already led elsewhere: a question asked, a
    // menu opened, the button let go unseen.
    if (!m_widget || QApplication::activeModalWidget() || QApplication::activePopupWidget()
        || !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
        return;
    // Set before sending, so whatever the right click opens, the left release that follows is
    // still eaten.
    m_swallowing = true;
    // The handling of the right press may destroy the widget. The QPointer copy lets the release
    // be skipped in that case.
    const QPointer<QWidget> widget = m_widget;
    m_sending = true;
    // Sent at the press's stored positions and from its device, so the widget sees the click where
    // the hold began.
    QMouseEvent press(QEvent::MouseButtonPress, m_local, m_local, m_global, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier, m_device);
    QApplication::sendEvent(widget, &press);
    if (widget) {
        QMouseEvent release(QEvent::MouseButtonRelease, m_local, m_local, m_global, Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier, m_device);
        QApplication::sendEvent(widget, &release);
    }
    // Cleared only after both events have been delivered, because sendEvent returns only when they
    // have been handled.
    m_sending = false;
}

} // namespace whiteboard
