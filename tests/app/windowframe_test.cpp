// The window's own frame: sizing the compact window, the dividers.
#include "app/windowframe.h"

#include <gtest/gtest.h>

namespace {

// Every case starts from the same 640 by 400 window at x 300 on a 1280 by 800 screen and drags one
// strip by the travel given. A dragged edge stops at the screen's edge and at a 96-pixel minimum.
// A strip moves only its own sides, so the bottom strip ignores the 30 pixels of horizontal travel
// in its first case.
TEST(CompactEdges, KeepTheWindowWithinItsLimits)
{
    const QSize screen(1280, 800);
    const QRect window(300, 0, 640, 400);
    struct Case {
        const char *what;
        app::Strip strip;
        QPoint travel;
        QRect result;
    };
    const Case cases[] = {
        {"left strip in", app::Strip::Left, {100, 0}, {400, 0, 540, 400}},
        {"left strip out", app::Strip::Left, {-100, 0}, {200, 0, 740, 400}},
        {"left strip past the screen's edge", app::Strip::Left, {-400, 0}, {0, 0, 940, 400}},
        // Narrower than 96 pixels: the left edge stops, the right stays.
        {"left strip too far in", app::Strip::Left, {600, 0}, {844, 0, 96, 400}},
        {"right strip", app::Strip::Right, {50, 0}, {300, 0, 690, 400}},
        {"right strip past the screen", app::Strip::Right, {500, 0}, {300, 0, 980, 400}},
        {"right strip too far in", app::Strip::Right, {-600, 0}, {300, 0, 96, 400}},
        {"bottom strip", app::Strip::Bottom, {30, 70}, {300, 0, 640, 470}},
        {"bottom strip too high", app::Strip::Bottom, {0, -350}, {300, 0, 640, 96}},
        {"bottom strip past the screen", app::Strip::Bottom, {0, 900}, {300, 0, 640, 800}},
        // The corner's height follows the pointer's travel exactly.
        {"bottom-left corner", app::Strip::BottomLeft, {-20, 33}, {280, 0, 660, 433}},
        {"bottom-right corner", app::Strip::BottomRight, {20, -33}, {300, 0, 660, 367}},
    };
    // The case's name goes into the failure message, so a failing row names itself.
    for (const Case &c : cases)
        EXPECT_EQ(app::resizeByStrip(c.strip, window, c.travel, screen), c.result) << c.what;
}

TEST(TopToolbar, MovesOnlyAWindowNarrowerThanTheScreen)
{
    EXPECT_TRUE(app::toolbarMovesWindow(640, 1280));
    EXPECT_FALSE(app::toolbarMovesWindow(1280, 1280));
}

// For a window 1000 wide, the vertical table fixes three rules. Within 29 pixels of the middle the
// divider snaps to 500: 471 and 529 snap, while 470 and 530 stay. Below 100 it snaps to 0, and
// beyond 750 it closes. The horizontal table stops at the toolbar's bottom, 44, and closes beyond
// 680.
TEST(Dividers, SnapAndCloseWhereLetGo)
{
    struct Case {
        int at;
        bool closes;
        int edge;
    };
    // A window 1000 wide inside.
    const Case vertical[] = {
        {333, false, 333}, {490, false, 500}, {471, false, 500}, {529, false, 500}, {470, false, 470},
        {530, false, 530}, {50, false, 0},    {99, false, 0},    {100, false, 100}, {-20, false, 0},
        {750, false, 750}, {751, true, 0},    {800, true, 0},
    };
    for (const Case &c : vertical) {
        const app::DividerStop stop = app::verticalDividerStop(c.at, 1000);
        EXPECT_EQ(stop.closes, c.closes) << c.at;
        // A closing stop's edge is not checked, so the closing rows carry 0 there.
        if (!c.closes) {
            EXPECT_EQ(stop.edge, c.edge) << c.at;
        }
    }
    // A window 800 high inside, its toolbar 44 high.
    const Case horizontal[] = {{400, false, 400}, {10, false, 44}, {680, false, 680}, {681, true, 0}, {720, true, 0}};
    for (const Case &c : horizontal) {
        const app::DividerStop stop = app::horizontalDividerStop(c.at, 800, 44);
        EXPECT_EQ(stop.closes, c.closes) << c.at;
        if (!c.closes) {
            EXPECT_EQ(stop.edge, c.edge) << c.at;
        }
    }
}

} // namespace
