#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

namespace app {

// The hourglass pointer for as long as it lives, where there is a pointer
// at all (a program copy in a test or a benchmark may run without one) and
// a window on the screen to show it over. Before the first window shows (a
// map opened at start-up) nobody could see it, and loading its picture
// costs a noticeable part of such a start.
class WaitCursor
{
public:
    WaitCursor()
        : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
                  std::ranges::any_of(QGuiApplication::topLevelWindows(), &QWindow::isExposed))
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_shown;
};

} // namespace app
