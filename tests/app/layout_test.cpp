#include "app/layout.h"

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    QRect available;
    bool runMaximised;
    bool whiteboard;
    QRect geometry;
    bool maximised;
    bool edgeLines;
};

class PlaceMainWindow : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlaceMainWindow, ForTheScreen)
{
    const QRect screen(0, 0, 1366, 768);
    const PlacementCase &c = GetParam();
    const app::WindowPlacement p = app::placeMainWindow(screen, c.available, c.runMaximised, c.whiteboard);
    EXPECT_EQ(p.geometry, c.geometry);
    EXPECT_EQ(p.maximised, c.maximised);
    EXPECT_EQ(p.edgeLines, c.edgeLines);
    EXPECT_EQ(p.layoutWidth, c.geometry.width());
    EXPECT_EQ(p.layoutHeight, c.geometry.height());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceMainWindow,
    testing::Values(
        // maximised over the screen less a panel at the top
        PlacementCase{{0, 0, 1366, 768}, true, false, {0, 0, 1366, 768}, true, false},
        PlacementCase{{0, 28, 1366, 740}, true, false, {0, 28, 1366, 740}, true, false},
        // at a whiteboard: the whole screen, not maximised, panels or not
        PlacementCase{{0, 28, 1366, 740}, true, true, {0, 0, 1366, 768}, false, false},
        // half the width, halves to the even number, less the bottom bar
        PlacementCase{{0, 0, 1366, 768}, false, false, {0, 0, 683, 736}, false, true},
        PlacementCase{{0, 0, 1365, 768}, false, false, {0, 0, 682, 736}, false, true},
        PlacementCase{{0, 0, 1367, 768}, false, false, {0, 0, 684, 736}, false, true},
        PlacementCase{{0, 28, 1367, 740}, false, true, {0, 28, 684, 708}, false, true}));

TEST(ConnectedWindowRect, QuarterInHalfWideHalfHighInTwips)
{
    EXPECT_EQ(app::connectedWindowRect({1366, 768}), QRect(5122, 0, 10245, 5760));
    EXPECT_EQ(app::connectedWindowRect({800, 600}), QRect(3000, 0, 6000, 4500));
}

} // namespace
