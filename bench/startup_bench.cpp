// Measures this build's start-up: the time from process start to the first
// paint of the main window, and the peak resident memory up to then.
//
// Each run starts this program again with --child, in a fresh program folder
// and a fresh home folder, so every run is a first start. The child goes
// through the program's own start-up and reports the moment the main window
// first paints; the driver takes the peak memory from the child's resource
// usage and prints each run and the medians next to the goals.
//
// With --x11 it measures what the pupil sees instead: the mindloom program
// on a real X display, from process start to the start screen's last large
// repaint, next to the bare window (the floor of any Qt start) in the same
// run, as ratios. bench/x11 prepares the display and runs it.

#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startup.h"
#include "bench/benchsupport.h"
#include "bench/x11watch.h"
#include "common/paths.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultRuns = 7;
constexpr int kX11DefaultRuns = 5;
// The start screen fully drawn, and the peak memory, as ratios to the bare
// window's.
constexpr double kX11TimeGoal = 1.5;
constexpr double kX11MemoryGoal = 1.4;
constexpr double kGoalMs = 50;
constexpr double kGoalMb = 50;
// A comparable open-source mind-mapping program paints its empty window
// after 0.10 s, holding about 100 MB.
constexpr double kReferenceMs = 100;
constexpr double kReferenceMb = 100;
// A child that has not painted by then is stuck, not slow.
constexpr int kChildTimeoutMs = 60'000;

// ---- child -----------------------------------------------------------------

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
        bench::writeStdout(QByteArray::number(bench::monotonicNs()) + '\n');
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

int runX11(const bench::DriverOptions &options, const QString &logFolder)
{
    std::printf("mindloom start screen on the X display %s, %d run%s interleaved with the bare window\n",
                qgetenv("DISPLAY").constData(), options.runs, options.runs == 1 ? "" : "s");
    std::printf("(time from process start to the last large repaint before the screen goes quiet)\n");
    return bench::compareRunsWithFloor("startup_bench", "start screen", {}, *options.x11, options.runs, logFolder,
                                       kX11TimeGoal, kX11MemoryGoal)
               ? 0
               : 1;
}

int runDriver(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"startup_bench"_s);
    const std::optional<bench::DriverOptions> options = bench::parseDriverOptions(
        application, "startup_bench",
        u"Prints the time from process start to the main window's first paint and the peak resident memory, "
        "as the median of several first starts of this build."_s,
        kDefaultRuns, kX11DefaultRuns);
    if (!options)
        return 2;

    QTemporaryDir logDir;
    if (!logDir.isValid()) {
        std::fprintf(stderr, "startup_bench: cannot create a temporary folder\n");
        return 1;
    }
    if (options->x11)
        return runX11(*options, logDir.path());

    std::printf("mindloom start-up, %d run%s on the %s platform\n", options->runs, options->runs == 1 ? "" : "s",
                qPrintable(options->platform));
    std::printf("%4s  %22s  %22s\n", "run", "start to first paint", "peak resident memory");
    std::vector<double> times;
    std::vector<double> memories;
    for (int i = 1; i <= options->runs; ++i) {
        QTemporaryDir programDir;
        QTemporaryDir homeDir;
        bench::ChildRun run;
        QString error;
        bool parsed = false;
        if (programDir.isValid() && homeDir.isValid()
            && bench::runSelf({u"--child"_s}, bench::firstStartEnvironment(programDir.path(), homeDir.path(), options->platform),
                              logDir.filePath(u"child-%1.log"_s.arg(i)), kChildTimeoutMs, run, error)) {
            const qint64 paintedAt = run.output.trimmed().toLongLong(&parsed);
            times.push_back(double(paintedAt - run.spawnedAt) / 1e6);
        }
        if (!parsed) {
            std::fprintf(stderr, "startup_bench: run %d gave no paint time: %s\n", i, qPrintable(error));
            return 1;
        }
        memories.push_back(run.peakResidentMb);
        std::printf("%4d  %19.1f ms  %19.1f MB\n", i, times.back(), memories.back());
        std::fflush(stdout);
    }

    const double medianMs = bench::median(times);
    const double medianMb = bench::median(memories);
    std::printf("\nmedian start to first paint: %.1f ms   goal: %.0f ms (%s)   reference: %.0f ms\n", medianMs, kGoalMs,
                bench::verdict(medianMs <= kGoalMs), kReferenceMs);
    std::printf("median peak resident memory: %.1f MB   goal: %.0f MB (%s)   reference: %.0f MB\n", medianMb, kGoalMb,
                bench::verdict(medianMb <= kGoalMb), kReferenceMb);
    bench::noteDriverPeak(memories);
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
