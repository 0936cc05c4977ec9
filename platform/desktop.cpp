/*
 * Gives the rest of the program a Desktop object that can reach other programs' windows on an X11
 * session, or one that explains why it cannot. openDesktop chooses between them from Qt's platform
 * name and the environment. X11Desktop owns a libxdo handle and uses that handle's display for
 * direct Xlib calls. It lists windows by reading the root window's _NET_CLIENT_LIST and checking
 * each window's properties. It maximises and places windows by sending client messages to the root
 * window for the window manager to act on. The free functions filter window lists, match them by
 * title and prepare an idea's text for typing.
 */
#include "platform/desktop.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>

#include <unistd.h>

// Xlib's macros (None, Bool, Status …) clash with Qt's names: it comes last.
extern "C" {
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xdo.h>
}

namespace platform {
namespace {

// Our other programs: their windows are never a target.
constexpr QStringView kOwnPrograms[] = {u"mapfold", u"clipdeck"};
// Titles are read up to this many characters.
constexpr int kMaxTitle = 255;
// Pauses between typed keys, in microseconds: slow enough for a busy editor.
constexpr useconds_t kKeyDelay = 12000;

// Built when no X11 access is possible: every call refuses (false, an empty list, 0) and access()
// reports the reason it was given.
class NoDesktop : public Desktop
{
public:
    explicit NoDesktop(DesktopAccess why) : m_why(why) {}
    DesktopAccess access() const override { return m_why; }
    QList<DesktopWindow> programWindows() override { return {}; }
    bool activate(quint64) override { return false; }
    quint64 activeWindow() override { return 0; }
    bool typeText(const QString &) override { return false; }
    bool pressKeys(const QString &) override { return false; }
    bool maximise(quint64) override { return false; }
    bool placeWindow(quint64, const QRect &) override { return false; }
    bool putPictureOnClipboard(const QImage &) override { return false; }

private:
    DesktopAccess m_why;
};

// Windows vanish between listing them and reading their properties: such
// errors are no reason to end the program.
int ignoreXError(Display *, XErrorEvent *)
{
    // Returning 0 lets Xlib carry on after a failed request. The handler is set for the whole
    // process when an X11Desktop is built and is not restored afterwards.
    return 0;
}

class X11Desktop : public Desktop
{
public:
    // Takes ownership of the xdo handle, which the destructor frees; the display pointer is
    // borrowed from that handle.
    explicit X11Desktop(xdo_t *xdo) : m_xdo(xdo), m_display(xdo->xdpy) { XSetErrorHandler(ignoreXError); }
    ~X11Desktop() override { xdo_free(m_xdo); }
    // A copy would free the same xdo handle a second time, so copying is forbidden.
    X11Desktop(const X11Desktop &) = delete;
    X11Desktop &operator=(const X11Desktop &) = delete;

    DesktopAccess access() const override { return DesktopAccess::Works; }

    QList<DesktopWindow> programWindows() override
    {
        QList<DesktopWindow> windows;
        const Window root = DefaultRootWindow(m_display);
        // When the window manager does not set the list, property() gives nothing and no windows
        // are returned; windows without a title are dropped as well.
        for (const unsigned long id : property(root, "_NET_CLIENT_LIST", XA_WINDOW)) {
            const Window window = id;
            if (!isProgramWindow(window))
                continue;
            const QString title = titleOf(window);
            if (!title.isEmpty())
                windows.append({quint64(window), title});
        }
        return windows;
    }

    bool activate(quint64 window) override
    {
        xdo_activate_window(m_xdo, Window(window));
        XFlush(m_display);
        // The window manager hands the focus over in its own time.
        const QDeadlineTimer deadline(1500);
        // Polls every 20 ms for up to 1.5 s, about 75 tries, and blocks the calling thread
        // meanwhile; it returns true as soon as xdo reports this window as active.
        while (!deadline.hasExpired()) {
            Window active = 0;
            if (xdo_get_active_window(m_xdo, &active) == XDO_SUCCESS && active == Window(window))
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    quint64 activeWindow() override
    {
        Window active = 0;
        return xdo_get_active_window(m_xdo, &active) == XDO_SUCCESS ? quint64(active) : 0;
    }

    bool typeText(const QString &text) override
    {
        const QByteArray utf8 = text.toUtf8();
        // CURRENTWINDOW sends the keys to whichever window has the focus. The pause of 12 ms
        // between keys means 100 characters take at least 1.2 s.
        const bool typed = xdo_enter_text_window(m_xdo, CURRENTWINDOW, utf8.constData(), kKeyDelay) == XDO_SUCCESS;
        XFlush(m_display);
        return typed;
    }

    bool pressKeys(const QString &keys) override
    {
        // Key names are plain ASCII; characters outside Latin-1 do not survive this conversion.
        const QByteArray sequence = keys.toLatin1();
        const bool pressed =
            xdo_send_keysequence_window(m_xdo, CURRENTWINDOW, sequence.constData(), kKeyDelay) == XDO_SUCCESS;
        XFlush(m_display);
        return pressed;
    }

    bool maximise(quint64 window) override
    {
        // Action 1 is the add request; success only means the message was sent.
        const bool sent = sendStateChange(Window(window), 1 /* add */);
        XFlush(m_display);
        return sent;
    }

    bool placeWindow(quint64 window, const QRect &frame) override
    {
        // A maximised window keeps the whole screen until it is let go.
        sendStateChange(Window(window), 0 /* remove */);
        if (!supported("_NET_MOVERESIZE_WINDOW")) {
            // Used when the window manager does not list the request in _NET_SUPPORTED. Sizes are
            // kept at 1 or more because X rejects a zero width or height. It reports true without
            // knowing whether the window moved.
            XMoveResizeWindow(m_display, Window(window), frame.x(), frame.y(), unsigned(std::max(frame.width(), 1)),
                              unsigned(std::max(frame.height(), 1)));
            XFlush(m_display);
            return true;
        }
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(window);
        event.xclient.message_type = atom("_NET_MOVERESIZE_WINDOW");
        event.xclient.format = 32;
        // North-west gravity, x, y, width and height given, from an application.
        event.xclient.data.l[0] = NorthWestGravity | (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11) | (1L << 12);
        event.xclient.data.l[1] = frame.x();
        event.xclient.data.l[2] = frame.y();
        event.xclient.data.l[3] = std::max(frame.width(), 1);
        event.xclient.data.l[4] = std::max(frame.height(), 1);
        const Status sent = XSendEvent(m_display, DefaultRootWindow(m_display), False,
                                       SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_display);
        // True means only that the event was delivered to the root window, not that the window
        // manager moved the window.
        return sent != 0;
    }

    bool putPictureOnClipboard(const QImage &picture) override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard || picture.isNull())
            return false;
        // Fails for a null picture or a missing clipboard; true does not confirm that another
        // program can read the picture.
        clipboard->clear();
        clipboard->setImage(picture);
        return true;
    }

private:
    // Not cached: every call asks the server. Because only_if_exists is False, the atom is created
    // when it is missing.
    Atom atom(const char *name) { return XInternAtom(m_display, name, False); }

    // Asks the window manager to add (1) or remove (0) both maximised states.
    bool sendStateChange(Window window, long action)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("_NET_WM_STATE");
        event.xclient.format = 32;
        // Both maximised states travel in one message so that the window is maximised, or freed,
        // in both directions at once.
        event.xclient.data.l[0] = action;
        event.xclient.data.l[1] = long(atom("_NET_WM_STATE_MAXIMIZED_VERT"));
        event.xclient.data.l[2] = long(atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
        event.xclient.data.l[3] = 1; // from an application
        return XSendEvent(m_display, DefaultRootWindow(m_display), False,
                          SubstructureRedirectMask | SubstructureNotifyMask, &event)
               != 0;
    }

    // The window manager says it understands this request.
    bool supported(const char *name)
    {
        // Reads the whole _NET_SUPPORTED list again on every call.
        return property(DefaultRootWindow(m_display), "_NET_SUPPORTED", XA_ATOM).contains(atom(name));
    }

    // The values of a window property of 32-bit items (windows, atoms,
    // cardinals); none when it is not set.
    QList<unsigned long> property(Window window, const char *name, Atom type)
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        QList<unsigned long> values;
        // The length is counted in 32-bit units and 'after' is not used, so anything past 4096
        // items is cut off. Xlib returns format-32 items as C longs, which is why they are read as
        // unsigned long even on 64-bit systems.
        if (XGetWindowProperty(m_display, window, atom(name), 0, 4096, False, type, &actualType, &format, &count,
                               &after, &data) == Success
            && data && format == 32) {
            const auto *items = reinterpret_cast<const unsigned long *>(data);
            for (unsigned long i = 0; i < count; ++i)
                values.append(items[i]);
        }
        if (data)
            XFree(data);
        return values;
    }

    QByteArray textProperty(Window window, const char *name, Atom type)
    {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        QByteArray text;
        // 1024 units of 32 bits allow up to 4096 bytes; anything longer is cut off here, and
        // titleOf then cuts the result to 255 characters.
        if (XGetWindowProperty(m_display, window, atom(name), 0, 1024, False, type, &actualType, &format, &count,
                               &after, &data) == Success
            && data && format == 8)
            text = QByteArray(reinterpret_cast<const char *>(data), qsizetype(count));
        if (data)
            XFree(data);
        return text;
    }

    QString titleOf(Window window)
    {
        // The UTF-8 name is tried first. WM_NAME is read only as type STRING (Latin-1), so a
        // WM_NAME stored in any other encoding gives an empty title.
        QString title = QString::fromUtf8(textProperty(window, "_NET_WM_NAME", atom("UTF8_STRING")));
        if (title.isEmpty())
            title = QString::fromLatin1(textProperty(window, "WM_NAME", XA_STRING));
        return title.left(kMaxTitle);
    }

    // A window a person works in: a normal window (or one that says
    // nothing of its kind), owned by no other window, shown in the task
    // bar, and not one of ours.
    bool isProgramWindow(Window window)
    {
        const QList<unsigned long> pid = property(window, "_NET_WM_PID", XA_CARDINAL);
        // A window without _NET_WM_PID passes this test.
        if (!pid.isEmpty() && pid.first() == static_cast<unsigned long>(getpid()))
            return false;
        const QList<unsigned long> types = property(window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
        // A window that declares no type at all passes; one that declares only other types, such
        // as dialogs or docks, is rejected.
        if (!types.isEmpty() && !types.contains(atom("_NET_WM_WINDOW_TYPE_NORMAL")))
            return false;
        if (!property(window, "WM_TRANSIENT_FOR", XA_WINDOW).isEmpty())
            return false;
        return !property(window, "_NET_WM_STATE", XA_ATOM).contains(atom("_NET_WM_STATE_SKIP_TASKBAR"));
    }

    xdo_t *m_xdo;
    Display *m_display;
};

} // namespace

QString keysFor(const QString &text)
{
    // For example, "f(x)" becomes "fx".
    QString keys = text;
    keys.remove(u'(');
    keys.remove(u')');
    return keys;
}

QList<DesktopWindow> keepProgramWindows(QList<DesktopWindow> windows)
{
    windows.removeIf([](const DesktopWindow &w) {
        const QString lower = w.title.toLower();
        // These two titles are matched only as the whole title, with letter case ignored; the
        // names in kOwnPrograms are matched anywhere in the title.
        if (lower == u"control panel" || lower == u"mindloom")
            return true;
        for (const QStringView own : kOwnPrograms) {
            if (w.title.contains(own, Qt::CaseInsensitive))
                return true;
        }
        return false;
    });
    return windows;
}

QString titleToFind(const QString &target)
{
    // For example, "Notes*" becomes "Notes". A one-character target gives an empty part, which
    // every title contains, so windowWithTitlePart then returns the first window in the list.
    return target.left(target.size() - 1);
}

std::optional<quint64> windowWithTitlePart(const QList<DesktopWindow> &windows, const QString &part)
{
    // A linear scan, so when several titles match, the earliest window in the list wins.
    for (const DesktopWindow &w : windows) {
        if (w.title.contains(part, Qt::CaseInsensitive))
            return w.id;
    }
    return std::nullopt;
}

std::unique_ptr<Desktop> openDesktop()
{
    const QString platform = QGuiApplication::platformName();
    // The Wayland check comes first. A Wayland session in which Qt itself runs on xcb (set
    // WAYLAND_DISPLAY, platform "xcb") still takes the X11 path.
    if (platform.startsWith(u"wayland") || (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && platform != u"xcb"))
        return std::make_unique<NoDesktop>(DesktopAccess::Wayland);
    // Any platform other than xcb, such as offscreen, counts as having no X11 display.
    if (platform != u"xcb" || qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::make_unique<NoDesktop>(DesktopAccess::NoX11);
    // A null display name makes xdo open the display named by the DISPLAY variable.
    xdo_t *xdo = xdo_new(nullptr);
    if (!xdo)
        return std::make_unique<NoDesktop>(DesktopAccess::NoX11);
    return std::make_unique<X11Desktop>(xdo);
}

} // namespace platform
