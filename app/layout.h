#pragma once

#include <QRect>

namespace app {

// Windows measures window places in twips; we keep the same unit where our
// records and layouts use it.
inline constexpr int kTwipsPerPixel = 15;

inline constexpr int kToolbarHeight = 44;
inline constexpr int kBottomBarHeight = 32;

// Where the main window goes and the size its contents are laid out for.
struct WindowPlacement {
    QRect geometry;
    bool maximised = false;
    // The thin grey lines at the page's edges show on a window narrower than
    // the screen.
    bool edgeLines = false;
    int layoutWidth = 0;
    int layoutHeight = 0;
};

// Full screen when runMaximised; at a whiteboard the window covers the
// whole screen without being maximised, so that it can be pulled into reach.
// Otherwise half the screen wide at its top left, as tall as the screen less
// the bottom bar. `available` is the screen less the desktop's panels.
WindowPlacement placeMainWindow(const QRect &screen, const QRect &available, bool runMaximised, bool whiteboard);

// The main window's place while connected to another program, in twips: a
// quarter of the screen in from the left, half the screen wide and high.
QRect connectedWindowRect(const QSize &screen);

} // namespace app
