#pragma once

#include "platform/desktop.h"

#include <QObject>
#include <QRect>
#include <QSet>
#include <QTimer>

#include <functional>

namespace app {

// Puts a browser that was just started beside the map. Its window is the
// first program window to appear that was not there when the browser was
// asked for, or, for a browser that was open already, the program window
// that came to the front; each tick looks for it once, and the ticks give
// up after a while, leaving a browser that never showed a window where it
// is.
class BrowserPlacer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 1000;
    // Ticks before the placing gives up.
    static constexpr int kMostTicks = 31;

    explicit BrowserPlacer(platform::Desktop &desktop, QObject *parent = nullptr);

    // Takes note of the program windows there are now and of the one in
    // front: the browser's is none of them, or comes to the front. Called
    // before the browser is started.
    void noteWindowsBefore();
    // Starts the ticks; `place` says where the browser's window goes at the
    // moment it is found (its top left and inner size).
    void start(std::function<QRect()> place);
    void stop();
    bool placing() const { return m_timer.isActive(); }
    int ticks() const { return m_ticks; }
    const QTimer &timer() const { return m_timer; }

    // One try: true when a new window was there and has been moved.
    bool placeBrowser();
    void tick();

Q_SIGNALS:
    void placed(quint64 window);

private:
    platform::Desktop &m_desktop;
    QTimer m_timer;
    int m_ticks = 0;
    QSet<quint64> m_before;
    quint64 m_activeBefore = 0;
    std::function<QRect()> m_place;
};

} // namespace app
