// The hourglass shows over a window on the screen for as long as the work
// lasts, and not at all before the first window shows (a map opened at
// start-up), when nobody could see it.
#include "app/waitcursor.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(WaitCursor, OnlyOverAWindowOnTheScreenAndOnlyWhileTheWorkLasts)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QWindow window;
    {
        const app::WaitCursor before;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    {
        const app::WaitCursor working;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            const app::WaitCursor nested;
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
