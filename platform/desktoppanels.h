#pragma once

#include <QtGlobal>

namespace platform {

// Brings the desktop's panels (its task bars and docks: the windows of type
// _NET_WM_WINDOW_TYPE_DOCK) above the given window, an X11 window id, so
// that the pupil can use them. Gives how many panels there were; on a
// desktop without X11 or without panels nothing happens and it gives 0.
int raiseDesktopPanels(quintptr window);

} // namespace platform
