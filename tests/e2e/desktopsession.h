#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace testsupport {

// The light yellow of the box in which an idea is typed.
bool isTypingBox(const QImage &shot, QPoint p);
// The pixels of the box outline colour (black) along a row, `reach` either
// side of the point: an idea box drawn there crosses it with its two side
// edges and its text.
int darkPixelsAround(const QImage &shot, QPoint centre, int reach = 80);
// An idea's box crosses the row through the point.
inline bool ideaAt(const QImage &shot, QPoint centre, int reach = 60)
{
    return darkPixelsAround(shot, centre, reach) >= 4;
}

// Copies every file under `from` into `to`, keeping the folders below and
// the files' permissions (programs stay programs).
bool copyFolder(const QString &from, const QString &to);

// A desktop of its own for one end-to-end test: an X server (Xvfb) with a
// window manager (openbox), a fresh home folder and program folder, and the
// real mindloom started on it. Clicks and typing go through xdotool, as a
// pupil's would. Every process it started is ended when it goes.
class DesktopSession
{
public:
    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    // Starts the X server and the window manager; false when either fails.
    bool start(QSize screen = {1280, 800});

    QString programFolder() const;
    // The X display the session's programs run on (":5").
    QString display() const { return m_display; }
    QString homeFolder() const;
    // What the session's own programs are started with: its display, home
    // and runtime folders.
    QProcessEnvironment sessionEnvironment() const { return environment(); }
    // A sound server of the session's own (PulseAudio with a silent sink),
    // for the programs started from now on; false when it does not come up.
    bool startSoundServer();
    // Runs a tool in the session, as the programs started from it run (a
    // sound played into its sound server); true when it ended well.
    bool runInSession(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
    {
        return runTool(program, arguments, output);
    }
    // The programs started from now on get no runtime folder at all, as on a
    // machine whose login left none.
    void dropRuntimeFolder() { m_withRuntimeFolder = false; }

    bool startMindloom(const QStringList &arguments = {});
    // From now on the mindloom started is this one, an installed copy that
    // finds its folders as it would on a school's computer: no MINDLOOM_HOME,
    // and the system settings folder (MINDLOOM_SYSCONFDIR) is the session's
    // own systemSettingsFolder().
    void useInstalledProgram(const QString &program);
    QString systemSettingsFolder() const;
    // From now on mindloom runs as an unprivileged pupil (the user nobody)
    // in a home folder of the pupil's own, with the program folder owned by
    // root and read-only, as an installed program's is.
    bool runAsPupil();
    bool mindloomRunning() const;
    // Waits for mindloom to end by itself; false if it is still running.
    bool waitForMindloomToEnd(int milliseconds = 10000);
    // The log of everything mindloom printed.
    QString mindloomOutput();

    // The screen rectangle of the first visible window whose title is
    // exactly `title`, once there is one.
    std::optional<QRect> waitForWindow(const QString &title, int milliseconds = 10000);
    // Waits until this many visible windows have the title (the program's
    // message boxes carry the main window's title).
    bool waitForWindowCount(const QString &title, int count, int milliseconds = 10000);
    // Answers a message box that carries the main window's title with Enter,
    // as often as it takes the window manager to give it the focus; false
    // when it is still open after a few tries.
    bool answerMessageWithEnter(const QString &title);
    // Waits until no visible window has this title.
    bool waitForNoWindow(const QString &title, int milliseconds = 10000);

    // The start screen that mindloom shows when started without a map file:
    // where it is, and closing it by its exit button.
    std::optional<QRect> waitForStartScreen();
    bool closeStartScreen();
    // The desktop started, mindloom on it and its start screen closed: the
    // empty page a pupil begins with. The main window's place, or nothing
    // when a step fails (mindloomOutput() says why).
    std::optional<QRect> startOnEmptyPage();

    // Button 1 is the left button, 3 the right one.
    void click(QPoint screenPoint, int button = 1);
    // The pointer moves there with no button held.
    void hover(QPoint screenPoint);
    // Lets the program take in what was sent (a list dropping down).
    void settle(int milliseconds);
    // Presses the left button, moves in small steps and lets go.
    void drag(QPoint from, QPoint to);
    void type(const QString &text);
    void key(const QString &keyName);

    QImage screenshot();
    // Takes screenshots until the condition holds or the time is up; the
    // program draws a moment after the events that xdotool sends it.
    QImage waitForScreen(const std::function<bool(const QImage &)> &condition, int milliseconds = 5000);
    // Keeps a screenshot beside the test's output for a person to look at.
    void saveScreenshot(const QString &name);

private:
    QProcessEnvironment environment() const;
    bool runTool(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);
    QList<QByteArray> findWindows(const QString &title);
    static void stop(QProcess &process);
    bool startOnce(QSize screen);

    QTemporaryDir m_root;
    QString m_display;
    QProcess m_xserver;
    QProcess m_windowManager;
    QProcess m_mindloom;
    QProcess m_soundServer;
    bool m_withRuntimeFolder = true;
    QByteArray m_mindloomOutput;
    bool m_asPupil = false;
    QString m_program;
};

} // namespace testsupport
