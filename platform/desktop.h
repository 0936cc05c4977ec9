#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {

// A program's window on the desktop.
struct DesktopWindow {
    quint64 id = 0;
    QString title;
    bool operator==(const DesktopWindow &) const = default;
};

// Whether the desktop lets us see and type into other programs' windows.
enum class DesktopAccess {
    Works,
    // A Wayland session keeps every program's windows to itself.
    Wayland,
    // No X11 display to talk to (or we do not draw on one).
    NoX11,
};

// The text that typing an idea sends: every "(" and ")" left out, all the
// rest (accented letters too) typed as it is.
QString keysFor(const QString &text);

// Leaves out the windows a pupil never connects to: "control panel" and
// "mindloom" (in any letter case), and any whose title holds the name of
// one of our other programs.
QList<DesktopWindow> keepProgramWindows(QList<DesktopWindow> windows);

// What activating a target looks for: its title less the last character,
// so that a marker the program adds at the end ("*", a count) still
// matches. Compared ignoring case, anywhere in a title.
QString titleToFind(const QString &target);
// The first window, in the list's order, whose title holds `part`.
std::optional<quint64> windowWithTitlePart(const QList<DesktopWindow> &windows, const QString &part);

// The desktop's other programs: their windows, their focus, their keyboard
// and the clipboard. On a desktop that does not allow it every call says
// so (false, empty, none) and does nothing else.
class Desktop
{
public:
    virtual ~Desktop() = default;

    virtual DesktopAccess access() const = 0;
    // Every top-level window that a program opened for a person to work in:
    // normal windows with a title, not dialogs or panels, and none of ours.
    virtual QList<DesktopWindow> programWindows() = 0;
    // Brings the window to the front with the keyboard focus; false when it
    // did not get it within a moment.
    virtual bool activate(quint64 window) = 0;
    // The window that has the keyboard focus; 0 for none known.
    virtual quint64 activeWindow() = 0;
    // Types the text into the window that has the focus.
    virtual bool typeText(const QString &text) = 0;
    // Presses keys by their names ("ctrl+v", "Right") in the focused window.
    virtual bool pressKeys(const QString &keys) = 0;
    virtual bool maximise(quint64 window) = 0;
    // Moves the window, no longer maximised, to `frame` (its top left on
    // the screen, its inner size), leaving its place among the windows
    // above and below it as it was.
    virtual bool placeWindow(quint64 window, const QRect &frame) = 0;
    // Puts the picture on the clipboard, in place of whatever was there.
    virtual bool putPictureOnClipboard(const QImage &picture) = 0;
};

// The desktop we run on: X11 through libxdo and the desktop's window
// properties; otherwise one that explains why it cannot work.
std::unique_ptr<Desktop> openDesktop();

} // namespace platform
