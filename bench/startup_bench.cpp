// Measures this build's start-up: the time from process start to the first
// paint of the main window, and the peak resident memory up to then.
//
// Each run starts this program again with --child, in a fresh program folder
// and a fresh home folder, so every run is a first start. The child goes
// through the program's own start-up and reports the moment the main window
// first paints; the driver takes the peak memory from the child's resource
// usage and prints each run and the medians next to the goals.

#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startup.h"
#include "common/paths.h"

#include <QApplication>
#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultRuns = 7;
constexpr double kGoalMs = 50;
constexpr double kGoalMb = 50;
// A comparable open-source mind-mapping program paints its empty window
// after 0.10 s, holding about 100 MB.
constexpr double kReferenceMs = 100;
constexpr double kReferenceMb = 100;
// A child that has not painted by then is stuck, not slow.
constexpr int kChildTimeoutMs = 60'000;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// ---- child -----------------------------------------------------------------

void writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<size_t>(written);
    }
}

// Ends the process at the first paint event of the main window or of any
// widget in it, with the moment on stdout. It watches the application rather
// than the window so that it is in place before startUp() shows the window,
// and so that a window whose every spot is covered by opaque children (and
// so never gets a paint event of its own) still counts.
class FirstPaintWatch : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        if (!qobject_cast<app::MainWindow *>(static_cast<QWidget *>(watched)->window()))
            return false;
        const qint64 paintedAt = monotonicNs();
        char line[32];
        const int length = std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(paintedAt));
        writeAll(STDOUT_FILENO, line, static_cast<size_t>(length));
        // The measurement is taken; tearing down the program is not part of it.
        std::_Exit(0);
    }
};

// The same start-up as main(), with no map named on the command line.
int runChild(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"mindloom"_s);
    QApplication::setApplicationVersion(app::Program::version());

    FirstPaintWatch watch;
    application.installEventFilter(&watch);

    app::Program program(common::programFolder());
    const std::unique_ptr<app::MainWindow> window = app::startUp(program, QString());
    QApplication::exec();
    std::fputs("startup_bench: the event loop ended before the main window painted\n", stderr);
    return 1;
}

// ---- driver ----------------------------------------------------------------

struct Run
{
    double firstPaintMs = 0;
    double peakResidentMb = 0;
};

// Holds the argument and environment strings for posix_spawn.
class CStrings
{
public:
    explicit CStrings(const QStringList &strings)
    {
        for (const QString &s : strings)
            m_bytes.push_back(s.toLocal8Bit());
        for (QByteArray &b : m_bytes)
            m_pointers.push_back(b.data());
        m_pointers.push_back(nullptr);
    }
    char **data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<char *> m_pointers;
};

QString lastLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(file.readAll().right(4000)).trimmed();
}

// Starts one child and waits for its report and its end. On failure returns
// false with the reason in `error`.
bool measureOnce(const QString &self, const QString &platform, const QString &logPath, Run &run, QString &error)
{
    QTemporaryDir programDir;
    QTemporaryDir homeDir;
    if (!programDir.isValid() || !homeDir.isValid()) {
        error = u"cannot create a temporary folder"_s;
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"MINDLOOM_HOME"_s, programDir.path());
    environment.insert(u"HOME"_s, homeDir.path());
    // Settings and caches follow the fresh home, as on a first start.
    environment.remove(u"XDG_CONFIG_HOME"_s);
    environment.remove(u"XDG_CACHE_HOME"_s);
    environment.remove(u"XDG_DATA_HOME"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, platform);
    CStrings envp(environment.toStringList());
    CStrings argv({self, u"--child"_s});
    const QByteArray logFile = QFile::encodeName(logPath);

    int pipeFds[2];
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
    const qint64 spawnedAt = monotonicNs();
    const int spawnError = posix_spawn(&pid, argv.data()[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawnError != 0) {
        ::close(pipeFds[0]);
        error = u"cannot start the child: "_s + QString::fromLocal8Bit(std::strerror(spawnError));
        return false;
    }

    // Read until the child closes its end, which it does by ending.
    QByteArray report;
    bool timedOut = false;
    const qint64 deadline = spawnedAt + qint64(kChildTimeoutMs) * 1'000'000;
    for (;;) {
        const qint64 left = deadline - monotonicNs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd readable{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left / 1'000'000) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[256];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        report.append(buffer, got);
    }
    ::close(pipeFds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }

    bool parsed = false;
    const qint64 paintedAt = report.trimmed().toLongLong(&parsed);
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !parsed) {
        if (timedOut)
            error = u"the main window did not paint within %1 s"_s.arg(kChildTimeoutMs / 1000);
        else if (WIFSIGNALED(status))
            error = u"the child ended on signal %1"_s.arg(WTERMSIG(status));
        else
            error = u"the child ended with status %1 and no paint time"_s.arg(WEXITSTATUS(status));
        const QString log = lastLines(logPath);
        if (!log.isEmpty())
            error += u"\n--- child stderr ---\n"_s + log;
        return false;
    }
    run.firstPaintMs = double(paintedAt - spawnedAt) / 1e6;
    // Linux gives ru_maxrss in KiB.
    run.peakResidentMb = double(usage.ru_maxrss) / 1024.0;
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

const char *verdict(double value, double goal)
{
    return value <= goal ? "met" : "missed";
}

int runDriver(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"startup_bench"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Prints the time from process start to the main window's first paint and the peak resident memory, "
        "as the median of several first starts of this build."_s);
    parser.addHelpOption();
    const QCommandLineOption runsOption({u"n"_s, u"runs"_s}, u"Number of runs (default %1)."_s.arg(kDefaultRuns),
                                        u"N"_s, QString::number(kDefaultRuns));
    const QCommandLineOption platformOption(
        u"platform"_s, u"Qt platform for the program (default: QT_QPA_PLATFORM when set, else offscreen)."_s,
        u"NAME"_s);
    parser.addOption(runsOption);
    parser.addOption(platformOption);
    parser.process(application);

    bool runsOk = false;
    const int runs = parser.value(runsOption).toInt(&runsOk);
    if (!runsOk || runs < 1) {
        std::fprintf(stderr, "startup_bench: --runs wants a whole number of at least 1\n");
        return 2;
    }
    QString platform = parser.value(platformOption);
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty())
        platform = u"offscreen"_s;

    QTemporaryDir logDir;
    if (!logDir.isValid()) {
        std::fprintf(stderr, "startup_bench: cannot create a temporary folder\n");
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();

    std::printf("mindloom start-up, %d run%s on the %s platform\n", runs, runs == 1 ? "" : "s", qPrintable(platform));
    std::printf("%4s  %22s  %22s\n", "run", "start to first paint", "peak resident memory");
    std::vector<double> times;
    std::vector<double> memories;
    for (int i = 1; i <= runs; ++i) {
        Run run;
        QString error;
        if (!measureOnce(self, platform, logDir.filePath(u"child-%1.log"_s.arg(i)), run, error)) {
            std::fprintf(stderr, "startup_bench: run %d failed: %s\n", i, qPrintable(error));
            return 1;
        }
        std::printf("%4d  %19.1f ms  %19.1f MB\n", i, run.firstPaintMs, run.peakResidentMb);
        std::fflush(stdout);
        times.push_back(run.firstPaintMs);
        memories.push_back(run.peakResidentMb);
    }

    const double medianMs = median(times);
    const double medianMb = median(memories);
    std::printf("\nmedian start to first paint: %.1f ms   goal: %.0f ms (%s)   reference: %.0f ms\n", medianMs, kGoalMs,
                verdict(medianMs, kGoalMs), kReferenceMs);
    std::printf("median peak resident memory: %.1f MB   goal: %.0f MB (%s)   reference: %.0f MB\n", medianMb, kGoalMb,
                verdict(medianMb, kGoalMb), kReferenceMb);

    // The kernel counts the memory a child held before exec into its peak,
    // and before exec it is a copy of this driver, so a child figure at or
    // below the driver's own peak measures the driver, not the program.
    rusage own{};
    getrusage(RUSAGE_SELF, &own);
    const double driverMb = double(own.ru_maxrss) / 1024.0;
    if (*std::min_element(memories.begin(), memories.end()) <= driverMb)
        std::printf("note: the driver itself peaked at %.1f MB, so the memory figures are upper bounds\n", driverMb);
    // A measurement, not a test: a missed goal is no failure.
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child") == 0)
            return runChild(argc, argv);
    }
    return runDriver(argc, argv);
}
