/*
 * Runs each end-to-end test on a private X desktop. Xvfb picks a free display, openbox manages the
 * windows, and mindloom plus helper tools (xdotool, xprop, pactl, import) run with an environment
 * pointing at the session's temporary home, runtime and program folders. A caller calls start()
 * before startMindloom(), then drives the program with click, type and key. Because the program
 * reacts a moment later, callers poll with waitForWindow or waitForScreen. Every helper goes
 * through runTool, which shares environment(), so all of them see the same display.
 */
#include "tests/e2e/desktopsession.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace testsupport {
namespace {

// Milliseconds allowed for a helper tool to finish, for mindloom to start, and for one whole
// display start-up attempt.
constexpr int kToolTimeout = 10000;

// Blocks the calling thread; no Qt events are processed while it sleeps.
void pause(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace

// Walks only files, recursively, and rebuilds each relative path under `to`, so empty subfolders
// are not recreated. After the first failed step, `ok` stays false and short-circuiting skips
// every later file. QFile::copy does not overwrite, so an existing target file counts as a
// failure.
bool copyFolder(const QString &from, const QString &to)
{
    bool ok = QDir().mkpath(to);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // For from "/a" and file "/a/x/y.txt", the target is `to` + "/x/y.txt".
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        ok = ok && QDir().mkpath(QFileInfo(target).path()) && QFile::copy(file, target) &&
             QFile::setPermissions(target, QFileInfo(file).permissions());
    }
    return ok;
}

bool isTypingBox(const QImage &shot, QPoint p)
{
    // Needs an exact colour match, so a smoothed or blended pixel at that point does not count.
    return shot.pixelColor(p) == QColor(0xFF, 0xFF, 0xC0);
}

int darkPixelsAround(const QImage &shot, QPoint centre, int reach)
{
    int dark = 0;
    // Scans only the one row through `centre`, with x clamped to the image width; y is not clamped
    // and must lie inside the image.
    for (int x = std::max(0, centre.x() - reach); x <= std::min(shot.width() - 1, centre.x() + reach); ++x) {
        const QColor c = shot.pixelColor(x, centre.y());
        // Dark means every channel is below 80, so black and dark greys both count.
        dark += (c.red() < 80 && c.green() < 80 && c.blue() < 80) ? 1 : 0;
    }
    return dark;
}

// Lays out the temporary root as home/.config, program and runtime. The runtime folder is made
// owner-only, as the XDG base directory rules require of XDG_RUNTIME_DIR. Merged channels let
// mindloomOutput read stdout and stderr as one stream.
DesktopSession::DesktopSession()
{
    QDir root(m_root.path());
    root.mkpath(QStringLiteral("home/.config"));
    root.mkpath(QStringLiteral("program"));
    root.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_mindloom.setProcessChannelMode(QProcess::MergedChannels);
}

DesktopSession::~DesktopSession()
{
    // Mindloom stops first and the X server last, so clients end before the display they use goes
    // away.
    stop(m_mindloom);
    stop(m_soundServer);
    stop(m_windowManager);
    stop(m_xserver);
}

// Sends a terminate request and waits up to three seconds, then kills and waits up to three more.
// A process that is not running returns at once.
void DesktopSession::stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

QString DesktopSession::programFolder() const
{
    return m_root.filePath(QStringLiteral("program"));
}

QString DesktopSession::homeFolder() const
{
    return m_root.filePath(QStringLiteral("home"));
}

// Starts from the test runner's own environment and overrides what would reach the real desktop:
// display, home and XDG folders. WAYLAND_DISPLAY is removed and QT_QPA_PLATFORM is set so Qt uses
// the X server. Every process start reads this again, so later calls to dropRuntimeFolder or
// useInstalledProgram affect only processes started afterwards.
QProcessEnvironment DesktopSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("HOME"), homeFolder());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), homeFolder() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), homeFolder() + QStringLiteral("/.local/share"));
    // When the runtime folder is dropped, the runner's own XDG_RUNTIME_DIR is removed too rather
    // than left in place.
    if (m_withRuntimeFolder)
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.filePath(QStringLiteral("runtime")));
    else
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    // Only a build copy gets MINDLOOM_HOME; an installed copy instead gets the session's system
    // settings folder.
    if (m_program.isEmpty()) {
        env.insert(QStringLiteral("MINDLOOM_HOME"), programFolder());
    } else {
        env.remove(QStringLiteral("MINDLOOM_HOME"));
        env.insert(QStringLiteral("MINDLOOM_SYSCONFDIR"), systemSettingsFolder());
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

bool DesktopSession::start(QSize screen)
{
    // Servers started at the same moment by tests running side by side can
    // race for one display, and a loaded machine can be slow to bring up
    // the window manager: a failed start is tried again from scratch.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnce(screen))
            return true;
        // Stopping both processes before the next attempt frees the display and ends a
        // half-started window manager.
        stop(m_windowManager);
        stop(m_xserver);
    }
    return false;
}

bool DesktopSession::startOnce(QSize screen)
{
    // The server picks a free display and tells us its number on stdout.
    m_xserver.setProcessChannelMode(QProcess::SeparateChannels);
    // Stderr is discarded, and stdout is kept separate because it must carry only the display
    // number.
    m_xserver.setStandardErrorFile(QProcess::nullDevice());
    m_xserver.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp")});
    QDeadlineTimer deadline(kToolTimeout);
    QByteArray number;
    // Reads until a whole line arrives, the deadline passes or the server exits, so a server that
    // dies ends the wait early.
    while (!number.contains('\n') && !deadline.hasExpired() && m_xserver.state() != QProcess::NotRunning) {
        m_xserver.waitForReadyRead(100);
        number += m_xserver.readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return false;
    // Output "5\n" gives the display ":5".
    m_display = u':' + QString::fromLatin1(number.trimmed());

    // environment() now includes the new display, so the window manager must be set up after
    // m_display is assigned.
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(QProcess::nullDevice());
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // The window manager is ready once it has put its mark on the root window.
    while (!deadline.hasExpired()) {
        QByteArray out;
        // One deadline covers both the server and the window manager, so a slow server leaves less
        // time for this poll.
        if (runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, &out)
            && out.contains("window id"))
            return true;
        pause(50);
    }
    return false;
}

bool DesktopSession::startSoundServer()
{
    // The server listens in the session's runtime folder, where the programs
    // started later look for it; its cookie and state stay in the home folder.
    m_soundServer.setProcessEnvironment(environment());
    m_soundServer.setProcessChannelMode(QProcess::MergedChannels);
    m_soundServer.setStandardOutputFile(m_root.filePath(QStringLiteral("soundserver.log")));
    // "-n" skips the default configuration, so only the two listed modules load: a null sink that
    // discards sound, and the native protocol that clients connect through.
    m_soundServer.start(QStringLiteral("pulseaudio"),
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                         QStringLiteral("--disallow-exit"), QStringLiteral("--disable-shm"),
                         QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=quiet"),
                         QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix")});
    if (!m_soundServer.waitForStarted())
        return false;
    // Polls "pactl info" up to 50 times, 100 ms apart (about five seconds), until the server
    // answers.
    for (int tries = 0; tries < 50; ++tries) {
        if (runTool(QStringLiteral("pactl"), {QStringLiteral("info")}))
            return true;
        QThread::msleep(100);
    }
    return false;
}

// Takes effect through environment() and startMindloom, so it must be called before startMindloom.
void DesktopSession::useInstalledProgram(const QString &program)
{
    m_program = program;
}

QString DesktopSession::systemSettingsFolder() const
{
    return m_root.filePath(QStringLiteral("etc/mindloom"));
}

bool DesktopSession::startMindloom(const QStringList &arguments)
{
    // MINDLOOM_PROGRAM is the build's program path, used unless an installed copy was chosen.
    const QString program = m_program.isEmpty() ? QStringLiteral(MINDLOOM_PROGRAM) : m_program;
    m_mindloom.setProcessEnvironment(environment());
    if (m_asPupil) {
        // setpriv switches the real and effective user and group to 65534, the ids runAsPupil gave
        // the home and runtime folders, and clears supplementary groups before running mindloom.
        m_mindloom.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                                QStringLiteral("--clear-groups"), program} +
                                                        arguments);
    } else {
        m_mindloom.start(program, arguments);
    }
    // Confirms only that the process launched, not that any window appeared.
    return m_mindloom.waitForStarted(kToolTimeout);
}

// Opens the root folder to group and others for reading and traversal, so user 65534 can reach the
// folders inside. Home and runtime then pass to that user, and the program folder loses every
// write bit. The && chain stops at the first failing step; m_asPupil then stays false and mindloom
// keeps running as the test user.
bool DesktopSession::runAsPupil()
{
    const auto run = [this](const QStringList &arguments) {
        return runTool(arguments.first(), arguments.mid(1));
    };
    m_asPupil = QFile::setPermissions(m_root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                         QFile::ExeOther) &&
                run({QStringLiteral("chown"), QStringLiteral("-R"), QStringLiteral("65534:65534"), homeFolder(),
                     m_root.filePath(QStringLiteral("runtime"))}) &&
                run({QStringLiteral("chmod"), QStringLiteral("-R"), QStringLiteral("a-w"), programFolder()});
    return m_asPupil;
}

bool DesktopSession::mindloomRunning() const
{
    return m_mindloom.state() != QProcess::NotRunning;
}

bool DesktopSession::waitForMindloomToEnd(int milliseconds)
{
    // An already finished process returns true without waiting, and a timeout returns false.
    return m_mindloom.state() == QProcess::NotRunning || m_mindloom.waitForFinished(milliseconds);
}

QString DesktopSession::mindloomOutput()
{
    // Collects what the process wrote, also after it ended.
    while (m_mindloom.waitForReadyRead(100))
        m_mindloomOutput += m_mindloom.readAll();
    // A final readAll picks up bytes that arrived after the last successful wait.
    m_mindloomOutput += m_mindloom.readAll();
    // Output accumulates in m_mindloomOutput, so each call returns everything printed so far.
    return QString::fromLocal8Bit(m_mindloomOutput);
}

// Each call starts a fresh process with the session environment and blocks until it ends. A tool
// that runs past kToolTimeout is killed, counts as a failure and returns no output. Otherwise
// stdout is stored even on a non-zero exit, and success needs a normal exit with code 0.
bool DesktopSession::runTool(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(program, arguments);
    if (!tool.waitForFinished(kToolTimeout)) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    if (output)
        *output = tool.readAllStandardOutput();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// Returns the ids that xdotool prints one per line. If the search fails, `out` stays empty and so
// does the list.
QList<QByteArray> DesktopSession::findWindows(const QString &title)
{
    QByteArray out;
    // xdotool matches POSIX extended expressions, in which an escaped
    // letter or quote may mean something else ("\'" ends the text): only
    // the expressions' own signs are escaped.
    QString escaped;
    // Each special character is prefixed with a backslash, so "a.b" gives the pattern "^a\.b$",
    // which matches that title whole.
    for (const QChar c : title) {
        if (QStringView(u".[]{}()*+?^$|\\").contains(c))
            escaped += u'\\';
        escaped += c;
    }
    const QString pattern = u'^' + escaped + u'$';
    runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern}, &out);
    QList<QByteArray> ids = out.split('\n');
    // Drops the empty entry left after the final newline.
    ids.removeAll(QByteArray());
    return ids;
}

// Polls every 50 ms. For the first matching window, xdotool reports the geometry as lines such as
// "X=10", which build the rectangle. The do-while tries once even with a zero timeout, and gives
// up early once mindloom is no longer running.
std::optional<QRect> DesktopSession::waitForWindow(const QString &title, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    do {
        const QList<QByteArray> ids = findWindows(title);
        if (!ids.isEmpty()) {
            QByteArray out;
            if (runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::fromLatin1(ids.first())}, &out)) {
                QRect r;
                for (const QByteArray &line : out.split('\n')) {
                    const QList<QByteArray> kv = line.split('=');
                    if (kv.size() != 2)
                        continue;
                    // Keys other than the four are ignored, and toInt gives 0 for text it cannot
                    // parse.
                    const int v = kv[1].toInt();
                    if (kv[0] == "X")
                        r.moveLeft(v);
                    else if (kv[0] == "Y")
                        r.moveTop(v);
                    else if (kv[0] == "WIDTH")
                        r.setWidth(v);
                    else if (kv[0] == "HEIGHT")
                        r.setHeight(v);
                }
                // A width or height left at zero makes the rectangle invalid, and polling goes on.
                if (r.isValid())
                    return r;
            }
        }
        pause(50);
    } while (!deadline.hasExpired() && mindloomRunning());
    return std::nullopt;
}

bool DesktopSession::waitForWindowCount(const QString &title, int count, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // Needs exactly `count` windows, so a count of zero succeeds once every matching window has
    // gone.
    while (findWindows(title).size() != count) {
        if (deadline.hasExpired())
            return false;
        pause(50);
    }
    return true;
}

bool DesktopSession::answerMessageWithEnter(const QString &title)
{
    // Success is measured against the windows open before any key press, so any drop in the count
    // counts, even when the whole program ends.
    const qsizetype open = findWindows(title).size();
    // Up to five presses, each followed by a one-second wait, in case a press reached another
    // window.
    for (int attempt = 0; attempt < 5; ++attempt) {
        key(QStringLiteral("Return"));
        // The box closes; when the program ends with it, its windows all go.
        QDeadlineTimer deadline(1000);
        while (!deadline.hasExpired()) {
            if (findWindows(title).size() < open)
                return true;
            pause(50);
        }
    }
    return false;
}

bool DesktopSession::waitForNoWindow(const QString &title, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    // Checks before the deadline, so a zero timeout still succeeds when no such window exists.
    while (!findWindows(title).isEmpty()) {
        if (deadline.hasExpired())
            return false;
        pause(50);
    }
    return true;
}

std::optional<QRect> DesktopSession::waitForStartScreen()
{
    return waitForWindow(QStringLiteral("mindloom - start"));
}

std::optional<QRect> DesktopSession::startOnEmptyPage()
{
    // Each step needs the one before it, and the first failure returns std::nullopt.
    if (!start() || !startMindloom())
        return std::nullopt;
    const std::optional<QRect> window = waitForWindow(QStringLiteral("mindloom"));
    if (!window || !closeStartScreen())
        return std::nullopt;
    return window;
}

bool DesktopSession::closeStartScreen()
{
    const std::optional<QRect> start = waitForStartScreen();
    if (!start)
        return false;
    // Its exit button: 36 pixels wide at 592, 12.
    click(start->topLeft() + QPoint(592 + 18, 12 + 18));
    // Success means the start window has vanished, not merely that the click was sent.
    return waitForNoWindow(QStringLiteral("mindloom - start"));
}

void DesktopSession::click(QPoint p, int button)
{
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    // The pause lets the pointer move land before the press, so the click happens at the new
    // position.
    pause(50);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QString::number(button)});
}

void DesktopSession::settle(int milliseconds)
{
    pause(milliseconds);
}

void DesktopSession::hover(QPoint p)
{
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    pause(50);
}

void DesktopSession::drag(QPoint from, QPoint to)
{
    // The press happens at the start point, in the same xdotool call as the move.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                                        QStringLiteral("mousedown"), QStringLiteral("1")});
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        // For a drag from (0,0) to (120,0), the pointer visits x = 10, 20, … 120, ending exactly
        // on `to` at step kSteps.
        const QPoint p = from + (to - from) * i / kSteps;
        runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        pause(30);
    }
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
}

void DesktopSession::type(const QString &text)
{
    // A 30 ms delay between keystrokes gives the program time to handle each one.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

void DesktopSession::key(const QString &keyName)
{
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keyName});
}

QImage DesktopSession::screenshot()
{
    QByteArray png;
    // import writes the whole root window as PNG to stdout; if it fails, a null image is returned.
    if (!runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}, &png))
        return {};
    return QImage::fromData(png, "PNG");
}

QImage DesktopSession::waitForScreen(const std::function<bool(const QImage &)> &condition, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    QImage shot = screenshot();
    // A null screenshot ends the wait at once, so callers should check isNull. The first shot is
    // tested before any pause.
    while (!shot.isNull() && !condition(shot) && !deadline.hasExpired()) {
        pause(100);
        shot = screenshot();
    }
    return shot;
}

void DesktopSession::saveScreenshot(const QString &name)
{
    // Saved in the current working folder as name.png, replacing any earlier file of that name.
    screenshot().save(QDir::current().filePath(name + QStringLiteral(".png")));
}

} // namespace testsupport
