#include "app/layout.h"

#include "app/layout.h"
#include "common/numbers.h"

namespace app {

WindowPlacement placeMainWindow(const QRect &screen, const QRect &available, bool runMaximised, bool whiteboard)
{
    WindowPlacement p;
    if (runMaximised && whiteboard) {
        p.geometry = screen;
    } else if (runMaximised) {
        // A maximised window gets the screen less the desktop's panels, so
        // the contents are laid out for that and the bottom bar stays seen.
        p.geometry = available;
        p.maximised = true;
    } else {
        const int width = static_cast<int>(common::roundHalfEven(available.width() / 2.0));
        p.geometry = QRect(available.topLeft(), QSize(width, available.height() - kBottomBarHeight));
        p.edgeLines = true;
    }
    p.layoutWidth = p.geometry.width();
    p.layoutHeight = p.geometry.height();
    return p;
}

QRect connectedWindowRect(const QSize &screen)
{
    const int width = screen.width() * kTwipsPerPixel;
    const int height = screen.height() * kTwipsPerPixel;
    return {width / 4, 0, width / 2, height / 2};
}

} // namespace app
