#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace app {

// The compact window is never smaller than this, either way, in pixels.
inline constexpr int kCompactMinimum = 96;

// The compact window's edge strips and corners, by which the pupil sizes it.
enum class Strip { Left, Right, Bottom, BottomLeft, BottomRight };

// The window's new place after the pointer travelled `travel` pixels from
// the press on the strip, `atPress` being the window's place then: never
// narrower or lower than the minimum, never past the screen's left or
// right edge, never taller than the screen. A left edge dragged too far
// right stops the window at the minimum width with its left edge where it
// was last allowed.
QRect resizeByStrip(Strip strip, const QRect &atPress, QPoint travel, QSize screen);

// The top toolbar moves the window only while it is narrower than the screen.
bool toolbarMovesWindow(int windowWidth, int screenWidth);

// Where a divider of the writing window comes to rest when let go.
struct DividerStop {
    // The writing window closes.
    bool closes = false;
    // Otherwise the holder's new left (vertical) or top (horizontal) edge.
    int edge = 0;
};
// The vertical divider let go at x in a window W wide inside: from 0, the
// writing window takes all below a tenth, snaps to the middle between 47
// and 53 %, and closes beyond three quarters.
DividerStop verticalDividerStop(int x, int innerWidth);
// The horizontal divider let go at y (never above the toolbar) in a window
// H high inside: beyond 85 % the writing window closes.
DividerStop horizontalDividerStop(int y, int innerHeight, int toolbarHeight);

} // namespace app
