#include "app/browserplacer.h"

#include <algorithm>
#include <optional>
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
    m_activeBefore = m_desktop.activeWindow();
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
    const QList<platform::DesktopWindow> windows = platform::keepProgramWindows(m_desktop.programWindows());
    // The desktop lists windows oldest first: the first one we did not
    // know is the one that came first.
    std::optional<quint64> browser;
    for (const platform::DesktopWindow &w : windows) {
        if (!m_before.contains(w.id)) {
            browser = w.id;
            break;
        }
    }
    // A browser that was open already shows the page in a new tab of its
    // window and brings that window to the front.
    if (!browser) {
        const quint64 active = m_desktop.activeWindow();
        if (active != 0 && active != m_activeBefore
            && std::any_of(windows.cbegin(), windows.cend(), [active](const auto &w) { return w.id == active; }))
            browser = active;
    }
    if (!browser || !m_place || !m_desktop.placeWindow(*browser, m_place()))
        return false;
    stop();
    Q_EMIT placed(*browser);
    return true;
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
