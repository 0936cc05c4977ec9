#include "platform/desktoppanels.h"

#include <QGuiApplication>

#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {
namespace {

// The values of a 32-bit list property (windows, atoms); empty when the
// window has none.
std::vector<unsigned long> listProperty(Display *display, Window window, Atom property, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data && format == 32) {
        const auto *longs = reinterpret_cast<const unsigned long *>(data);
        values.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    return values;
}

// The window manager's windows from bottom to top, or the screen's top-level
// windows where it keeps no such list.
std::vector<unsigned long> stackedWindows(Display *display, Window root)
{
    std::vector<unsigned long> windows =
        listProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False),
                     XInternAtom(display, "WINDOW", False));
    if (!windows.empty())
        return windows;
    Window rootReturn = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children)
        windows.assign(children, children + count);
    if (children)
        XFree(children);
    return windows;
}

bool takesFocus(Display *display, Window window)
{
    XWMHints *hints = XGetWMHints(display, window);
    const bool takes = !hints || !(hints->flags & InputHint) || hints->input;
    if (hints)
        XFree(hints);
    return takes;
}

void sendToWindowManager(Display *display, Window root, Window window, const char *message, long l0, long l1, long l2)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, message, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

} // namespace

int raiseDesktopPanels(quintptr window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    const Window root = XDefaultRootWindow(display);
    const Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dockAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    const Atom atomType = XInternAtom(display, "ATOM", False);
    std::vector<Window> panels;
    for (const unsigned long candidate : stackedWindows(display, root)) {
        if (candidate == window)
            continue;
        for (const unsigned long type : listProperty(display, candidate, typeAtom, atomType)) {
            if (type == dockAtom) {
                panels.push_back(candidate);
                break;
            }
        }
    }
    // Source 2: asked for by the pupil, as a pager or task bar would ask.
    constexpr long kFromPager = 2;
    for (const Window panel : panels) {
        XRaiseWindow(display, panel);
        sendToWindowManager(display, root, panel, "_NET_RESTACK_WINDOW", kFromPager, 0, Above);
    }
    // A borderless window as large as the screen counts as full-screen with
    // window managers while it has the focus, and stays above every panel
    // until then: the topmost panel that takes the focus gets it.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        if (takesFocus(display, *it)) {
            sendToWindowManager(display, root, *it, "_NET_ACTIVE_WINDOW", kFromPager, CurrentTime, 0);
            break;
        }
    }
    XSync(display, False);
    XCloseDisplay(display);
    return static_cast<int>(panels.size());
}

} // namespace platform
