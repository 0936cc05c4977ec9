#pragma once

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace app {

// The hourglass pointer for as long as it lives, where there is a pointer
// at all (a program copy in a test or a benchmark may run without one).
class WaitCursor
{
public:
    WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace app
