#include "bench/x11watch.h"

#include "bench/benchsupport.h"

#include <QDir>
#include <QFile>
#include <QRegion>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#if MINDLOOM_X11_BENCH
#include <xcb/damage.h>
#include <xcb/xcb.h>
#endif

using namespace Qt::StringLiterals;

namespace bench {

#if MINDLOOM_X11_BENCH
namespace {

// Damage closer together than this belongs to one repaint: a window's
// repaint reaches the screen as several rectangles in quick succession.
constexpr qint64 kRepaintGapNs = 4'000'000;
// A program told to end that has not ended by then is killed.
constexpr int kEndWaitMs = 3000;
// No large repaint for this long: the screen has gone quiet.
constexpr qint64 kQuietNs = 1'500'000'000;
// A program still repainting after this long is given up on.
constexpr int kTimeoutMs = 60'000;

class Connection
{
public:
    Connection() : m_connection(xcb_connect(nullptr, &m_screenNumber)) {}
    ~Connection() { xcb_disconnect(m_connection); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    xcb_connection_t *get() const { return m_connection; }
    bool failed() const { return xcb_connection_has_error(m_connection) != 0; }
    xcb_screen_t *screen() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
            if (i == m_screenNumber)
                return it.data;
        }
        return nullptr;
    }

private:
    int m_screenNumber = 0;
    xcb_connection_t *m_connection;
};

QImage grabScreen(xcb_connection_t *connection, const xcb_screen_t *screen)
{
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, ~0U),
        nullptr);
    if (!reply)
        return QImage();
    QImage picture;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    // A 24-bit screen holds its pixels in 32 bits each.
    if (xcb_get_image_data_length(reply) >= width * height * 4)
        picture = QImage(xcb_get_image_data(reply), width, height, width * 4, QImage::Format_RGB32).copy();
    std::free(reply);
    return picture;
}

// The time the main thread of a process has spent on a processor, in ns;
// 0 when it cannot be read.
qint64 mainThreadCpuNs(pid_t pid)
{
    QFile schedstat(u"/proc/%1/schedstat"_s.arg(pid));
    if (!schedstat.open(QIODevice::ReadOnly))
        return 0;
    return schedstat.readAll().split(' ').value(0).toLongLong();
}

qint64 regionArea(const QRegion &region)
{
    qint64 area = 0;
    for (const QRect &r : region)
        area += qint64(r.width()) * r.height();
    return area;
}

// Follows one program's repaints from the damage events.
class RepaintLog
{
public:
    RepaintLog(qint64 screenArea, std::function<void()> afterLarge)
        : m_screenArea(screenArea), m_afterLarge(std::move(afterLarge))
    {
    }

    // With MINDLOOM_BENCH_REPAINTS set, each repaint is printed, timed from
    // this moment: for finding out what a start waits for.
    void traceFrom(qint64 origin) { m_origin = qEnvironmentVariableIsSet("MINDLOOM_BENCH_REPAINTS") ? origin : -1; }

    void damage(const QRect &area, qint64 at)
    {
        if (open() && at - m_lastDamage > kRepaintGapNs)
            close();
        if (!open())
            m_firstDamage = at;
        m_region += area;
        m_lastDamage = at;
    }
    // Ends the repaint in progress once its gap has passed.
    void tick(qint64 now)
    {
        if (open() && now - m_lastDamage > kRepaintGapNs)
            close();
    }
    void close()
    {
        if (!open())
            return;
        ++m_repaints;
        if (m_origin >= 0)
            std::fprintf(stderr, "    repaint %6.1f to %6.1f ms, %3lld%% of the screen\n",
                         double(m_firstDamage - m_origin) / 1e6, double(m_lastDamage - m_origin) / 1e6,
                         regionArea(m_region) * 100 / m_screenArea);
        // A fifth or more of the screen, and so of a maximised window.
        if (regionArea(m_region) * 5 >= m_screenArea) {
            ++m_large;
            m_lastLarge = m_lastDamage;
            if (m_afterLarge)
                m_afterLarge();
        }
        m_region = QRegion();
    }
    bool open() const { return !m_region.isEmpty(); }
    // How long until the repaint in progress ends, in ms for poll.
    int msToGap(qint64 now) const { return int((m_lastDamage + kRepaintGapNs - now) / 1'000'000) + 1; }

    qint64 lastLarge() const { return m_lastLarge; }
    int large() const { return m_large; }
    int repaints() const { return m_repaints; }

private:
    qint64 m_screenArea;
    std::function<void()> m_afterLarge;
    QRegion m_region;
    qint64 m_origin = -1;
    qint64 m_firstDamage = 0;
    qint64 m_lastDamage = 0;
    qint64 m_lastLarge = 0;
    int m_large = 0;
    int m_repaints = 0;
};

// The program's own peak resident memory in MB, from /proc; 0 when it
// cannot be read. (Its resource usage after it ends would also count what
// the watcher held when it started the program.)
double ownPeakMb(pid_t pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Ends the program (it would run on) and reaps it.
void endAndReap(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    const qint64 deadline = monotonicNs() + qint64(kEndWaitMs) * 1'000'000;
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR))
            break;
        if (monotonicNs() > deadline) {
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        ::usleep(5000);
    }
}

} // namespace

bool watchDrawing(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                  const QString &logPath, bool pictures, DrawnRun &run, QString &error)
{
    Connection connection;
    if (connection.failed()) {
        error = u"cannot open the display %1"_s.arg(qEnvironmentVariable("DISPLAY"));
        return false;
    }
    xcb_connection_t *c = connection.get();
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(c, &xcb_damage_id);
    if (!extension || !extension->present) {
        error = u"the display has no DAMAGE extension"_s;
        return false;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_screen_t *screen = connection.screen();
    if (!screen) {
        error = u"the display has no such screen"_s;
        return false;
    }
    // Damage to the root window's inferiors is damage to the root window:
    // every window on the screen is seen, however the window manager
    // frames it.
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t *stale = xcb_poll_for_event(c))
        std::free(stale);

    const qint64 screenArea = qint64(screen->width_in_pixels) * screen->height_in_pixels;
    pid_t pid = 0;
    qint64 cpuAtLastLarge = 0;
    RepaintLog log(screenArea, [&] {
        cpuAtLastLarge = mainThreadCpuNs(pid);
        if (pictures)
            run.atLastLarge = grabScreen(c, screen);
    });

    CStrings envp(environment.toStringList());
    CStrings argv(QStringList{program} + arguments);
    const QByteArray logFile = QFile::encodeName(logPath);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    run.spawnedAt = monotonicNs();
    log.traceFrom(run.spawnedAt);
    const int spawnError = posix_spawn(&pid, argv.data()[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        error = u"cannot start %1: %2"_s.arg(program, QString::fromLocal8Bit(std::strerror(spawnError)));
        return false;
    }

    const int damageEvent = extension->first_event + XCB_DAMAGE_NOTIFY;
    const qint64 giveUpAt = run.spawnedAt + qint64(kTimeoutMs) * 1'000'000;
    bool endedByItself = false;
    for (;;) {
        const qint64 now = monotonicNs();
        log.tick(now);
        if (!log.open() && log.large() > 0 && now - log.lastLarge() >= kQuietNs)
            break;
        if (now >= giveUpAt)
            break;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            endedByItself = true;
            break;
        }
        // Wake for the end of a repaint, or now and then to see whether the
        // program is still there and the screen quiet.
        int waitMs = 50;
        if (log.open())
            waitMs = std::min(waitMs, log.msToGap(now));
        pollfd readable{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&readable, 1, waitMs);
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == damageEvent) {
                const auto *notify = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
                log.damage(QRect(notify->area.x, notify->area.y, notify->area.width, notify->area.height),
                           monotonicNs());
            }
            std::free(event);
        }
        if (connection.failed()) {
            error = u"the display went away"_s;
            break;
        }
    }
    log.close();
    if (pictures)
        run.atQuiet = grabScreen(c, screen);
    xcb_damage_destroy(c, damage);
    xcb_flush(c);

    if (endedByItself) {
        error = u"%1 ended by itself"_s.arg(program);
        if (const QString output = lastLines(logPath); !output.isEmpty())
            error += u"\n--- its output ---\n"_s + output;
        return false;
    }
    run.peakResidentMb = ownPeakMb(pid);
    endAndReap(pid);
    run.lastLargeAt = log.lastLarge();
    run.cpuAtLastLarge = cpuAtLastLarge;
    run.largeRepaints = log.large();
    run.repaints = log.repaints();
    if (!error.isEmpty())
        return false;
    if (run.largeRepaints == 0) {
        error = u"%1 drew nothing large within %2 s"_s.arg(program).arg(kTimeoutMs / 1000);
        return false;
    }
    return true;
}

#else

bool watchDrawing(const QString &, const QStringList &, const QProcessEnvironment &, const QString &,
                  bool, DrawnRun &, QString &error)
{
    error = u"this build cannot watch an X display (no xcb-damage when it was configured): run scripts/packages.sh "
            "bench, then configure and build again"_s;
    return false;
}

#endif

namespace {

// The pairs of runs so far, and the figures printed of them.
struct FloorComparison {
    std::vector<double> bareMs;
    std::vector<double> programMs;
    std::vector<double> bareMb;
    std::vector<double> programMb;
    std::vector<double> bareCpuMs;
    std::vector<double> programCpuMs;
    // Adds one pair of runs and prints its row.
    void add(int run, const DrawnRun &bare, const DrawnRun &program);
    static void printHeader(const char *what);
    // Prints the medians as ratios to the bare window's, next to the goals.
    void printSummary(const char *what, double timeGoal, double memoryGoal) const;
};

void FloorComparison::printHeader(const char *what)
{
    std::printf("%4s  %12s  %14s  %6s  %11s  %13s  %6s  %9s  %13s  %6s\n", "run", "bare window", what, "ratio",
                "bare peak", "mindloom peak", "ratio", "bare CPU", "mindloom CPU", "ratio");
}

void FloorComparison::add(int run, const DrawnRun &bare, const DrawnRun &program)
{
    bareMs.push_back(double(bare.lastLargeAt - bare.spawnedAt) / 1e6);
    programMs.push_back(double(program.lastLargeAt - program.spawnedAt) / 1e6);
    bareMb.push_back(bare.peakResidentMb);
    programMb.push_back(program.peakResidentMb);
    bareCpuMs.push_back(double(bare.cpuAtLastLarge) / 1e6);
    programCpuMs.push_back(double(program.cpuAtLastLarge) / 1e6);
    std::printf("%4d  %9.1f ms  %11.1f ms  %5.2fx  %8.1f MB  %10.1f MB  %5.2fx  %6.1f ms  %10.1f ms  %5.2fx   (%d of %d "
                "repaints large)\n",
                run, bareMs.back(), programMs.back(), programMs.back() / bareMs.back(), bareMb.back(), programMb.back(),
                programMb.back() / bareMb.back(), bareCpuMs.back(), programCpuMs.back(),
                programCpuMs.back() / bareCpuMs.back(), program.largeRepaints, program.repaints);
    std::fflush(stdout);
}

void FloorComparison::printSummary(const char *what, double timeGoal, double memoryGoal) const
{
    const double bareTime = median(bareMs);
    const double time = median(programMs);
    const double bareMemory = median(bareMb);
    const double memory = median(programMb);
    std::printf("\nmedian %s drawn: %.1f ms, the bare window drawn: %.1f ms\n", what, time, bareTime);
    std::printf("  ratio to the bare window: %.2fx   goal: <= %.1fx (%s)\n", time / bareTime, timeGoal,
                verdict(time / bareTime <= timeGoal));
    const double bareCpu = median(bareCpuMs);
    const double cpu = median(programCpuMs);
    std::printf("  (its main thread on a processor by then: %.1f ms, the bare window's: %.1f ms, %.2fx; less disturbed "
                "by a busy machine than the clock)\n",
                cpu, bareCpu, cpu / bareCpu);
    std::printf("median peak memory: %.1f MB, the bare window's: %.1f MB\n", memory, bareMemory);
    std::printf("  ratio to the bare window: %.2fx   goal: <= %.1fx (%s)\n", memory / bareMemory, memoryGoal,
                verdict(memory / bareMemory <= memoryGoal));
}

// One run of the bare window and one of mindloom, in an order that
// alternates with `run`, added to `comparison`.
bool compareWithFloor(const char *name, int run, const QStringList &arguments, const X11Options &x11,
                      const QString &logFolder, FloorComparison &comparison)
{
    const bool pictures = !x11.picturesFolder.isEmpty();
    DrawnRun bare;
    DrawnRun drawn;
    // The order alternates, so that neither gains from going second.
    for (int turn = 0; turn < 2; ++turn) {
        const bool bareTurn = (turn == 0) == (run % 2 == 1);
        QTemporaryDir programDir;
        QTemporaryDir homeDir;
        if (!programDir.isValid() || !homeDir.isValid()) {
            std::fprintf(stderr, "%s: cannot create a temporary folder\n", name);
            return false;
        }
        const QString who = bareTurn ? u"bare"_s : u"mindloom"_s;
        DrawnRun &into = bareTurn ? bare : drawn;
        QString error;
        if (!watchDrawing(bareTurn ? x11.bareWindow : mindloomProgram(), bareTurn ? QStringList() : arguments,
                          firstStartEnvironment(programDir.path(), homeDir.path(), u"xcb"_s),
                          QDir(logFolder).filePath(u"%1-%2.log"_s.arg(who).arg(run)), pictures, into, error)) {
            std::fprintf(stderr, "%s: run %d of the %s: %s\n", name, run,
                         bareTurn ? "bare window" : "program", qPrintable(error));
            return false;
        }
        if (pictures) {
            const QDir folder(x11.picturesFolder);
            const QString stem = u"%1-%2-run%3"_s.arg(QString::fromLatin1(name), who).arg(run);
            into.atLastLarge.save(folder.filePath(stem + u"-last-large.png"_s));
            into.atQuiet.save(folder.filePath(stem + u"-quiet.png"_s));
        }
    }
    comparison.add(run, bare, drawn);
    return true;
}

} // namespace

bool compareRunsWithFloor(const char *name, const char *what, const QStringList &arguments, const X11Options &x11,
                          int runs, const QString &logFolder, double timeGoal, double memoryGoal)
{
    FloorComparison comparison;
    FloorComparison::printHeader(what);
    for (int run = 1; run <= runs; ++run) {
        if (!compareWithFloor(name, run, arguments, x11, logFolder, comparison))
            return false;
    }
    comparison.printSummary(what, timeGoal, memoryGoal);
    return true;
}

} // namespace bench
