/*
 * Lets a pupil drag the whole window down the screen by a cord and toggle at its right edge. Both
 * parts are StringPart children of the window, placed by showAt and shown or hidden together.
 * PullString filters their mouse events. A press records the pointer's global position and the
 * window's top. Each later move turns the pointer's travel into a new top through pulledTop and
 * moves the window there. Because the pointer is read globally and the top is fixed at the press,
 * the window moving under the pointer does not disturb the pull.
 */
#include "whiteboard/pullstring.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace whiteboard {
namespace {

// 480 twips at 15 twips to the pixel.
constexpr int kSnapToTop = 32;
// The handle is 12 pixels left of the cord, so the 6-pixel cord sits at the middle of the 30-pixel
// handle: 12 + 3 = 15.
constexpr int kStringWidth = 6;
constexpr int kHandleWidth = 30;
constexpr int kHandleHeight = 40;
const QColor kCord(0xB0, 0x70, 0x30);
const QColor kCordDark(0x70, 0x40, 0x10);

// A twisted cord, or the wooden toggle at its end.
class StringPart : public QWidget
{
public:
    StringPart(bool handle, QWidget *parent) : QWidget(parent), m_handle(handle)
    {
        setCursor(Qt::OpenHandCursor);
        // Lets the window show through around the toggle's rounded corners.
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!m_handle) {
            p.fillRect(rect(), kCord);
            p.setPen(QPen(kCordDark, 1));
            // A stroke every 6 pixels, each falling 4 pixels across the cord, gives the twisted
            // look.
            for (int y = 0; y < height(); y += 6)
                p.drawLine(QPointF(0, y), QPointF(width(), y + 4));
            return;
        }
        // The cord's end, then a rounded toggle to hold.
        p.fillRect(QRectF(width() / 2.0 - kStringWidth / 2.0, 0, kStringWidth, 10), kCord);
        p.setPen(QPen(kCordDark, 1.5));
        p.setBrush(QColor(0xE0, 0xA0, 0x50));
        p.drawRoundedRect(QRectF(2, 8, width() - 4, height() - 10), 10, 10);
    }

private:
    bool m_handle;
};

} // namespace

int pulledTop(int topAtPress, int travel, int screenHeight)
{
    const int top = topAtPress + travel;
    // With a 1080-pixel screen the lowest top is 810.
    const int lowest = static_cast<int>(std::lround(0.75 * screenHeight));
    // A top at 100 pulled up by 70 reaches 30, which is less than 32 and snaps to 0; any negative
    // top snaps to 0 as well. Pulled down by 800, it reaches 900 and is held at 810.
    if (top < kSnapToTop)
        return 0;
    return std::min(top, lowest);
}

PullString::PullString(QWidget *window, const std::function<QString(const QString &)> &translate)
    : QObject(window), m_window(window)
{
    // The parts are children of the window, so they move with it and are destroyed with it; the
    // PullString object itself is also the window's child.
    m_string = new StringPart(false, window);
    m_string->setObjectName(QStringLiteral("String"));
    m_handle = new StringPart(true, window);
    m_handle->setObjectName(QStringLiteral("stringHandle"));
    for (QWidget *part : {m_string, m_handle}) {
        part->setToolTip(translate(QStringLiteral("Pull!")));
        // The filter watches only these two parts; eventFilter passes every other object's events
        // on.
        part->installEventFilter(this);
        part->hide();
    }
}

bool PullString::isShown() const
{
    // The string and the handle are always shown and hidden together, so the string alone tells.
    return !m_string->isHidden();
}

void PullString::showAt(int innerWidth, int top, int screenHeight)
{
    // On a 1080-pixel screen, 0.66 x 1080 = 712.8 rounds to 713; taking away the 40-pixel handle
    // leaves a 673-pixel cord. The max keeps the height at least 1 on a very small screen.
    const int length = static_cast<int>(std::lround(0.66 * screenHeight)) - kHandleHeight;
    m_string->setGeometry(innerWidth - 30, top, kStringWidth, std::max(length, 1));
    // The handle hangs from the cord's bottom end.
    m_handle->setGeometry(m_string->x() - 12, m_string->y() + m_string->height(), kHandleWidth, kHandleHeight);
    for (QWidget *part : {m_string, m_handle}) {
        part->show();
        // Raised above the window's other children so the string is never hidden behind them.
        part->raise();
    }
}

void PullString::hide()
{
    m_string->hide();
    m_handle->hide();
}

bool PullString::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_string && watched != m_handle)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_pulling = true;
        m_pressGlobal = mouse->globalPosition().toPoint();
        m_topAtPress = m_window->y();
        // The press is consumed so the parts themselves do nothing with it. The window's top is
        // taken now because every move is measured from here.
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Moves with no press here, or with no button held, are passed on.
        if (!m_pulling || mouse->buttons() == Qt::NoButton)
            return false;
        const int travel = mouse->globalPosition().toPoint().y() - m_pressGlobal.y();
        // Uses the screen the window is on now, so the lowest point follows that screen.
        const int screenHeight = m_window->screen()->geometry().height();
        const int top = pulledTop(m_topAtPress, travel, screenHeight);
        // Moves the window only when its top changes, which skips repeated moves once it is held
        // at the top or the bottom.
        if (top != m_window->y())
            m_window->move(m_window->x(), top);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Any release ends the pull; the window stays where it is.
        m_pulling = false;
        return true;
    default:
        return false;
    }
}

} // namespace whiteboard
