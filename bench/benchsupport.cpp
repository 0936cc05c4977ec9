/*
 * Shared by the benchmark drivers: order statistics over timings, a timer that measures event-loop
 * stalls, a ring-shaped test map, option parsing, and rerunning this executable as a measured
 * child. parseDriverOptions yields the runs and platform that firstStartEnvironment and runSelf
 * take. runSelf spawns the child with stdin from /dev/null, stdout piped back and stderr sent to a
 * log. It enforces a deadline and reads the peak resident memory from wait4. noteDriverPeak is
 * then handed the collected peaks.
 */
#include "bench/benchsupport.h"

#include "app/program.h"
#include "edit/mapdocument.h"
#include "map/ideas.h"
#include "map/links.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace bench {

QString lastLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll().right(4000)).trimmed();
}

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Takes the values by copy, so sorting leaves the caller's untouched. Example: {3, 1, 2, 4} sorts
// to 1 2 3 4, middle is 2, and the result is (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // The index is rounded down: with 10 values, 0.9 and 0.95 both give index 9, the largest
    // value. A fraction of 1 gives index 10, which the clamp turns back into 9.
    const auto index = static_cast<size_t>(double(values.size()) * fraction);
    return values[std::min(index, values.size() - 1)];
}

const char *verdict(bool met)
{
    return met ? "met" : "missed";
}

void useOffscreenUnlessSet()
{
    // Must run before the application object is constructed, since Qt picks its platform plugin
    // then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// lastNs holds the time of the previous tick. longestNs holds the greatest amount by which any gap
// between ticks exceeded the 10 ms period.
struct StallMeter::Private {
    QTimer timer;
    qint64 lastNs = 0;
    qint64 longestNs = 0;
};

StallMeter::StallMeter() : d(std::make_unique<Private>())
{
    constexpr int kPeriodMs = 10;
    d->timer.setTimerType(Qt::PreciseTimer);
    d->timer.setInterval(kPeriodMs);
    // The lambda holds the raw Private pointer; the timer lives inside Private, so the connection
    // ends with it.
    QObject::connect(&d->timer, &QTimer::timeout, [p = d.get()] {
        const qint64 now = monotonicNs();
        // Ticks at 0 and 25 ms give a lateness of 15 ms. An early tick gives a negative value,
        // which never beats the starting 0.
        p->longestNs = std::max(p->longestNs, now - p->lastNs - kPeriodMs * 1'000'000);
        p->lastNs = now;
    });
    // Taken before the start, so the first tick measures from construction.
    d->lastNs = monotonicNs();
    d->timer.start();
}

StallMeter::~StallMeter() = default;

double StallMeter::longestMs() const
{
    // Late by the time since the last tick, if it is overdue now.
    const qint64 now = std::max(d->longestNs, monotonicNs() - d->lastNs - d->timer.interval() * 1'000'000);
    // Converts nanoseconds to milliseconds, for example 12,500,000 ns to 12.5.
    return double(std::max<qint64>(now, 0)) / 1e6;
}

bool makeRingMap(app::Program &program, int ideas, int links)
{
    program.settings().maxNumIdeas = static_cast<qint16>(ideas);
    // No automatic links: the ring is the only one.
    program.settings().FurthestDist2LinkNewNode2SQ = 0;
    edit::MapDocument &document = program.document();
    const map::Ideas &table = program.ideas();
    for (int i = 0; i < ideas; ++i) {
        // Eighteen ideas to a row, 70 px apart, rows 48 px apart: i = 19 lands at (110, 78).
        document.createIdea({40.0 + 70 * (i % 18), 30.0 + 48 * (i / 18)});
        document.commitTyping(u"idea %1"_s.arg(i + 1));
    }
    // Slots are 1-based. slot % ideas + 1 turns the last slot back to 1, closing the ring when
    // links equals ideas. The count check adds no links if idea creation fell short.
    for (int slot = 1; slot <= links && table.numideas() == ideas; ++slot)
        document.addLink(table.idea(slot)->tag, table.idea(slot % ideas + 1)->tag);
    return table.numideas() == ideas && program.links().numlinks() == links;
}

void writeStdout(const QByteArray &text)
{
    const char *data = text.constData();
    auto size = static_cast<size_t>(text.size());
    // A partial write advances the data and retries the rest; an interrupted write is retried; any
    // other error or a zero write gives up silently.
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<size_t>(written);
    }
}

std::optional<DriverOptions> parseDriverOptions(QCoreApplication &application, const char *name,
                                                const QString &description, int defaultRuns, int x11DefaultRuns)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    const QCommandLineOption runsOption(
        {u"n"_s, u"runs"_s},
        x11DefaultRuns > 0 ? u"Number of runs (default %1, %2 with --x11)."_s.arg(defaultRuns).arg(x11DefaultRuns)
                           : u"Number of runs (default %1)."_s.arg(defaultRuns),
        u"N"_s);
    const QCommandLineOption platformOption(
        u"platform"_s, u"Qt platform for the program (default: QT_QPA_PLATFORM when set, else offscreen)."_s,
        u"NAME"_s);
    const QCommandLineOption x11Option(
        u"x11"_s,
        u"Runs the mindloom program on the X display of DISPLAY, interleaved run by run with the bare window "
        "program BARE_WINDOW, and prints the times to their last large repaints and their peak memories as "
        "ratios."_s,
        u"BARE_WINDOW"_s);
    const QCommandLineOption picturesOption(
        u"pictures"_s,
        u"With --x11: keeps pictures of the screen at the last large repaint and when it has gone quiet in "
        "FOLDER (taking them slows the runs)."_s,
        u"FOLDER"_s);
    parser.addOption(runsOption);
    parser.addOption(platformOption);
    // --x11 and --pictures exist only for drivers that pass a positive x11DefaultRuns. process()
    // itself ends the program on --help or an unknown option.
    if (x11DefaultRuns > 0) {
        parser.addOption(x11Option);
        parser.addOption(picturesOption);
    }
    parser.process(application);

    DriverOptions options;
    if (x11DefaultRuns > 0 && parser.isSet(x11Option)) {
        X11Options x11;
        x11.bareWindow = parser.value(x11Option);
        x11.picturesFolder = parser.value(picturesOption);
        // The checks stop at the first failure: the bare window must be executable, DISPLAY must
        // be set, and the pictures folder, when given, must be creatable.
        if (!QFileInfo(x11.bareWindow).isExecutable()) {
            std::fprintf(stderr, "%s: --x11 wants the bare window program; %s is none\n", name,
                         qPrintable(x11.bareWindow));
            return std::nullopt;
        }
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fprintf(stderr, "%s: --x11 wants an X display in DISPLAY\n", name);
            return std::nullopt;
        }
        if (!x11.picturesFolder.isEmpty() && !QDir().mkpath(x11.picturesFolder)) {
            std::fprintf(stderr, "%s: cannot make the folder %s\n", name, qPrintable(x11.picturesFolder));
            return std::nullopt;
        }
        options.x11 = x11;
    } else if (x11DefaultRuns > 0 && parser.isSet(picturesOption)) {
        std::fprintf(stderr, "%s: --pictures goes with --x11\n", name);
        return std::nullopt;
    }
    bool runsOk = false;
    const int runsByDefault = options.x11 ? x11DefaultRuns : defaultRuns;
    // runsOk is filled only when --runs was given, hence the next line. "--runs abc" fails the
    // parse, and "--runs 0" fails the lower bound.
    options.runs = parser.isSet(runsOption) ? parser.value(runsOption).toInt(&runsOk) : runsByDefault;
    if (!parser.isSet(runsOption))
        runsOk = true;
    if (!runsOk || options.runs < 1) {
        std::fprintf(stderr, "%s: --runs wants a whole number of at least 1\n", name);
        return std::nullopt;
    }
    // Precedence: the option, then QT_QPA_PLATFORM, then offscreen.
    options.platform = parser.value(platformOption);
    if (options.platform.isEmpty())
        options.platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (options.platform.isEmpty())
        options.platform = u"offscreen"_s;
    return options;
}

QString mindloomProgram()
{
    const QString chosen = qEnvironmentVariable("MINDLOOM_BENCH_PROGRAM");
    return chosen.isEmpty() ? QString::fromLocal8Bit(MINDLOOM_PROGRAM) : chosen;
}

QProcessEnvironment firstStartEnvironment(const QString &programFolder, const QString &home, const QString &platform)
{
    // Starts from the driver's own environment, so everything not overridden here passes through.
    // QT_QPA_PLATFORM is replaced whatever the driver had.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"MINDLOOM_HOME"_s, programFolder);
    environment.insert(u"HOME"_s, home);
    // Settings and caches follow the fresh home, as on a first start.
    environment.remove(u"XDG_CONFIG_HOME"_s);
    environment.remove(u"XDG_CACHE_HOME"_s);
    environment.remove(u"XDG_DATA_HOME"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, platform);
    return environment;
}

bool runSelf(const QStringList &arguments, const QProcessEnvironment &environment, const QString &logPath,
             int timeoutMs, ChildRun &run, QString &error)
{
    CStrings envp(environment.toStringList());
    CStrings argv(QStringList{QCoreApplication::applicationFilePath()} + arguments);
    const QByteArray logFile = QFile::encodeName(logPath);

    int pipeFds[2];
    // O_CLOEXEC keeps the child from inheriting either raw end; it gets only the copy duplicated
    // onto its stdout.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);

    pid_t pid = 0;
    // Taken just before the spawn, so the child's own monotonicNs readings can be compared with
    // it.
    run.spawnedAt = monotonicNs();
    // posix_spawn, not posix_spawnp, so argv[0] must be a path: the application's file path is
    // used as both path and argv[0].
    const int spawnError = posix_spawn(&pid, argv.data()[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawnError != 0) {
        ::close(pipeFds[0]);
        error = u"cannot start the child: "_s + QString::fromLocal8Bit(std::strerror(spawnError));
        return false;
    }

    // Read until the child closes its end, which it does by ending.
    bool timedOut = false;
    const qint64 deadline = run.spawnedAt + qint64(timeoutMs) * 1'000'000;
    for (;;) {
        const qint64 left = deadline - monotonicNs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd readable{pipeFds[0], POLLIN, 0};
        // The +1 ms keeps poll from being given a zero timeout and spinning when under a
        // millisecond is left. A timeout or error goes back to recheck the deadline.
        if (::poll(&readable, 1, static_cast<int>(left / 1'000'000) + 1) <= 0)
            continue;
        char buffer[512];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        run.output.append(buffer, got);
    }
    ::close(pipeFds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    // Retries on EINTR and blocks until the child has ended. It fills both the status and the
    // child's resource usage.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // Linux gives ru_maxrss in KiB.
    run.peakResidentMb = double(usage.ru_maxrss) / 1024.0;
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (timedOut)
            error = u"no answer within %1 s"_s.arg(timeoutMs / 1000);
        else if (WIFSIGNALED(status))
            error = u"the child ended on signal %1"_s.arg(WTERMSIG(status));
        else
            error = u"the child ended with status %1"_s.arg(WEXITSTATUS(status));
        const QString log = lastLines(logPath);
        if (!log.isEmpty())
            error += u"\n--- child stderr ---\n"_s + log;
        return false;
    }
    return true;
}

void noteDriverPeak(const std::vector<double> &childMemoriesMb)
{
    rusage own{};
    getrusage(RUSAGE_SELF, &own);
    const double driverMb = double(own.ru_maxrss) / 1024.0;
    // Compares the smallest child peak with the driver's own peak. The note goes to stdout
    // alongside the results.
    if (!childMemoriesMb.empty() && *std::min_element(childMemoriesMb.begin(), childMemoriesMb.end()) <= driverMb)
        std::printf("note: the driver itself peaked at %.1f MB, so the memory figures are upper bounds\n", driverMb);
}

} // namespace bench
