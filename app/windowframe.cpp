/*
 * Works out the compact window's new rectangle while a strip or corner is dragged, and where a
 * writing-window divider rests when let go. resizeByStrip always works from the rectangle at the
 * press, so each move is computed afresh. A corner strip applies the bottom-edge rule and one side
 * rule, each changing only its own axis.
 */
#include "app/windowframe.h"

#include <algorithm>

namespace app {
namespace {

// The left edge's rule: the window's right edge stays, unless the left one
// would leave the screen or the window become too narrow.
void moveLeftEdge(QRect &r, const QRect &atPress, int travelX, QSize screen)
{
    // Example: at the press left is 100 and width 300. Travel 250 gives left 350 and width 50, so
    // the minimum rule sets left to min(350, 399 + 1 - 96) = 304 and width to 96.
    int left = atPress.left() + travelX;
    int width = atPress.width() - travelX;
    if (left < 0) {
        width += left;
        left = 0;
    }
    width = std::min(width, screen.width() - left);
    if (width < kCompactMinimum) {
        // The window stops shrinking; its left edge goes no further right.
        left = std::min(left, atPress.right() + 1 - kCompactMinimum);
        left = std::max(left, 0);
        width = kCompactMinimum;
    }
    r.setLeft(left);
    r.setWidth(width);
}

void moveRightEdge(QRect &r, const QRect &atPress, int travelX, QSize screen)
{
    // The screen cap comes first and the minimum last, so the minimum wins where both apply.
    const int width = std::min(atPress.width() + travelX, screen.width() - atPress.left());
    r.setWidth(std::max(width, kCompactMinimum));
}

void moveBottomEdge(QRect &r, const QRect &atPress, int travelY, QSize screen)
{
    const int height = std::max(atPress.height() + travelY, kCompactMinimum);
    r.setHeight(std::min(height, screen.height()));
}

} // namespace

QRect resizeByStrip(Strip strip, const QRect &atPress, QPoint travel, QSize screen)
{
    QRect r = atPress;
    switch (strip) {
    case Strip::Left:
        moveLeftEdge(r, atPress, travel.x(), screen);
        break;
    case Strip::Right:
        moveRightEdge(r, atPress, travel.x(), screen);
        break;
    case Strip::Bottom:
        moveBottomEdge(r, atPress, travel.y(), screen);
        break;
    case Strip::BottomLeft:
        moveBottomEdge(r, atPress, travel.y(), screen);
        moveLeftEdge(r, atPress, travel.x(), screen);
        break;
    case Strip::BottomRight:
        moveRightEdge(r, atPress, travel.x(), screen);
        moveBottomEdge(r, atPress, travel.y(), screen);
        break;
    }
    return r;
}

bool toolbarMovesWindow(int windowWidth, int screenWidth)
{
    return windowWidth < screenWidth;
}

DividerStop verticalDividerStop(int x, int innerWidth)
{
    x = std::max(x, 0);
    const double w = innerWidth;
    // The checks run in this order. With innerWidth 1000, x 800 closes, x 50 rests at 0, x 490
    // snaps to 500, and x 300 stays.
    if (x > 0.75 * w)
        return {true, 0};
    if (x < 0.1 * w)
        return {false, 0};
    if (x > 0.47 * w && x < 0.53 * w)
        return {false, static_cast<int>(0.5 * w)};
    return {false, x};
}

DividerStop horizontalDividerStop(int y, int innerHeight, int toolbarHeight)
{
    y = std::max(y, toolbarHeight);
    if (y > 0.85 * innerHeight)
        return {true, 0};
    return {false, y};
}

} // namespace app
