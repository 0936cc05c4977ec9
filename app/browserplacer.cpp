#include "app/browserplacer.h"

#include <utility>

namespace app {

BrowserPlacer::BrowserPlacer(platform::Desktop &desktop, QObject *parent) : QObject(parent), m_desktop(desktop)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &BrowserPlacer::tick);
}

void BrowserPlacer::noteWindowsBefore()
{
    m_before.clear();
    for (const platform::DesktopWindow &w : platform::keepProgramWindows(m_desktop.programWindows()))
        m_before.insert(w.id);
}

void BrowserPlacer::start(std::function<QRect()> place)
{
    m_place = std::move(place);
    m_ticks = 0;
    m_timer.start();
}

void BrowserPlacer::stop()
{
    m_timer.stop();
    m_ticks = 0;
}

bool BrowserPlacer::placeBrowser()
{
    // The desktop lists windows oldest first: the first one we did not
    // know is the one that came first.
    for (const platform::DesktopWindow &w : platform::keepProgramWindows(m_desktop.programWindows())) {
        if (m_before.contains(w.id))
            continue;
        if (!m_place || !m_desktop.placeWindow(w.id, m_place()))
            return false;
        stop();
        Q_EMIT placed(w.id);
        return true;
    }
    return false;
}

void BrowserPlacer::tick()
{
    ++m_ticks;
    if (placeBrowser())
        return;
    if (m_ticks >= kMostTicks)
        stop();
}

} // namespace app
