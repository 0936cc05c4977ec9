// Measures map files of 250 ideas and 250 links:
//  - opening one from the command line: the time from starting the program
//    with the map's path (in double quotes, as a file manager passes it) to
//    the first paint of the main window with every idea loaded, and the
//    peak resident memory up to then;
//  - saving it: Program::saveMapFile in process.
//
// The map is made, and the save timed, by this program started again with
// --make, so that the driver stays small: a child's peak memory counts what
// the driver held when it started the child. Each open starts this program
// again with --child, in a fresh program folder and a fresh home folder; the
// child goes through the program's own start-up with the map's path as its
// command line and reports the moment the main window first paints with all
// the ideas and links loaded, and the moment the page has drawn them.
//
// With --x11 the opens are what the pupil sees instead: the mindloom program
// on a real X display with the map's path, from process start to the last
// large repaint (the page with every idea drawn), next to the bare window in
// the same run, as ratios. bench/x11 prepares the display and runs it.

#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startup.h"
#include "bench/benchsupport.h"
#include "bench/x11watch.h"
#include "common/paths.h"
#include "map/ideas.h"
#include "map/links.h"
#include "view/page.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultRuns = 7;
constexpr int kX11DefaultRuns = 5;
// The map drawn, and the peak memory, as ratios to the bare window's.
constexpr double kX11TimeGoal = 2.0;
constexpr double kX11MemoryGoal = 1.4;
constexpr int kIdeas = 250;
constexpr int kLinks = 250;
constexpr double kOpenGoalMs = 125;
constexpr double kSaveGoalMs = 100;
constexpr double kMemoryGoalMb = 55;
// A child that has not painted by then is stuck, not slow.
constexpr int kChildTimeoutMs = 60'000;
constexpr settings::Colour kPageColour = 0xE0F0FF;

// ---- the open child ----------------------------------------------------------

int ideasInUse(app::Program &program)
{
    int n = 0;
    for (int slot = 1; slot <= program.ideas().numideas(); ++slot)
        n += program.ideas().inUse(slot) ? 1 : 0;
    return n;
}

int linksShown(app::Program &program)
{
    int n = 0;
    for (int slot = 1; slot <= program.links().numlinks(); ++slot) {
        const map::Link *link = program.links().link(slot);
        n += link && link->visible && link->endsKnown ? 1 : 0;
    }
    return n;
}

// Watches every paint of the main window and the widgets in it. The first
// one with the whole map loaded gives the first moment; the end of the
// page's paint (the next turn of the event loop after it) gives the second,
// after which the process ends with both moments on stdout.
class FirstPaintWatch : public QObject
{
public:
    explicit FirstPaintWatch(app::Program &program) : m_program(program) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() || m_pageSeen)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        auto *window = qobject_cast<app::MainWindow *>(widget->window());
        if (!window)
            return false;
        // A paint before the map is in (while the window is first shown) is
        // not the one measured.
        if (ideasInUse(m_program) != kIdeas || linksShown(m_program) != kLinks)
            return false;
        if (m_firstPaint == 0)
            m_firstPaint = bench::monotonicNs();
        if (widget == window->paper()) {
            m_pageSeen = true;
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

private:
    void report()
    {
        bench::writeStdout(QByteArray::number(m_firstPaint) + ' ' + QByteArray::number(bench::monotonicNs()) + '\n');
        // The measurement is taken; tearing down the program is not part of it.
        std::_Exit(0);
    }

    app::Program &m_program;
    qint64 m_firstPaint = 0;
    bool m_pageSeen = false;
};

// The same start-up as main(), with the arguments after --child as the
// command line.
int runChild(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"mindloom"_s);
    QApplication::setApplicationVersion(app::Program::version());

    app::Program program(common::programFolder());
    FirstPaintWatch watch(program);
    application.installEventFilter(&watch);

    const QString commandLine = QApplication::arguments().mid(2).join(u' ');
    const std::unique_ptr<app::MainWindow> window = app::startUp(program, commandLine);
    QApplication::exec();
    std::fprintf(stderr, "mapfile_bench: the event loop ended with %d ideas and %d links shown\n", ideasInUse(program),
                 linksShown(program));
    return 1;
}

// ---- the map maker -------------------------------------------------------------

// Makes the map in a folder of its own and saves it at path, then times
// saving it again and opening it in another copy. Prints "save <ms>" for
// each save, then "open <ms>" for each open.
int runMaker(int argc, char *argv[], const QString &path, int runs)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    platform::installFontSubstitutions();

    QTemporaryDir root;
    app::Program maker(root.filePath(u"maker"_s));
    maker.readSettingsFile();
    maker.seedRandom();
    maker.workingFolder().localDataFolder = root.filePath(u"maker/data"_s);
    maker.workingFolder().path = maker.workingFolder().localDataFolder;
    maker.view().pageSize = {1280, 700};
    QDir().mkpath(maker.workingFolder().path);
    if (!bench::makeRingMap(maker, kIdeas, kLinks)) {
        std::fprintf(stderr, "mapfile_bench: made %d ideas and %d links\n", maker.ideas().numideas(),
                     maker.links().numlinks());
        return 1;
    }

    // The first save makes the file the opens use; the rest are timed.
    maker.saveMapFile(path, kPageColour);
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "mapfile_bench: the map could not be saved at %s\n", qPrintable(path));
        return 1;
    }
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        maker.saveMapFile(path, kPageColour);
        std::printf("save %.3f\n", double(timer.nsecsElapsed()) / 1e6);
    }

    // openMapFile alone, in a copy with a data folder of its own: the part of
    // the open that is the map file's.
    app::Program opener(root.filePath(u"opener"_s));
    opener.readSettingsFile();
    opener.workingFolder().localDataFolder = root.filePath(u"opener/data"_s);
    opener.workingFolder().path = opener.workingFolder().localDataFolder;
    opener.view().pageSize = {1280, 700};
    QDir().mkpath(opener.workingFolder().path);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        opener.openMapFile(path);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (ideasInUse(opener) != kIdeas || linksShown(opener) != kLinks) {
            std::fprintf(stderr, "mapfile_bench: opened %d ideas and %d links\n", ideasInUse(opener),
                         linksShown(opener));
            return 1;
        }
        std::printf("open %.3f\n", ms);
    }
    std::fflush(stdout);
    return 0;
}

// ---- driver --------------------------------------------------------------------

int runDriver(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"mapfile_bench"_s);

    const std::optional<bench::DriverOptions> options = bench::parseDriverOptions(
        application, "mapfile_bench",
        u"Prints the time from starting mindloom with a map of %1 ideas and %2 links to the first paint of its "
        "window, the peak resident memory, and the time saving that map takes, as medians of several runs."_s
            .arg(kIdeas)
            .arg(kLinks),
        kDefaultRuns, kX11DefaultRuns);
    if (!options)
        return 2;
    const int runs = options->runs;
    const QString platform = options->platform;

    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "mapfile_bench: cannot create a temporary folder\n");
        return 1;
    }
    // A blank in the name, as pupils' map names have.
    const QString mapPath = work.filePath(u"big map.mlm"_s);

    bench::ChildRun made;
    QString error;
    if (!bench::runSelf({u"--make"_s, mapPath, QString::number(runs)}, QProcessEnvironment::systemEnvironment(),
                        work.filePath(u"make.log"_s), kChildTimeoutMs, made, error)) {
        std::fprintf(stderr, "mapfile_bench: making the map failed: %s\n", qPrintable(error));
        return 1;
    }
    std::vector<double> saves;
    std::vector<double> inProcessOpens;
    for (const QByteArray &line : made.output.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2 && parts[0] == "save")
            saves.push_back(parts[1].toDouble());
        else if (parts.size() == 2 && parts[0] == "open")
            inProcessOpens.push_back(parts[1].toDouble());
    }
    if (saves.empty() || inProcessOpens.empty()) {
        std::fprintf(stderr, "mapfile_bench: the map maker gave no times\n");
        return 1;
    }

    if (options->x11) {
        std::printf("map file of %d ideas and %d links (%.1f KB) on the X display %s, %d run%s interleaved with "
                    "the bare window\n",
                    kIdeas, kLinks, double(QFileInfo(mapPath).size()) / 1024.0, qgetenv("DISPLAY").constData(), runs,
                    runs == 1 ? "" : "s");
        std::printf("(time from process start to the last large repaint before the screen goes quiet)\n");
        // One argument, quotes and all, as a file manager passes it.
        if (!bench::compareRunsWithFloor("mapfile_bench", "map", {u"\""_s + mapPath + u"\""_s}, *options->x11, runs,
                                         work.path(), kX11TimeGoal, kX11MemoryGoal))
            return 1;
        std::printf("median saveMapFile, in process:             %6.1f ms   goal: < %.0f ms (%s)\n",
                    bench::median(saves), kSaveGoalMs, bench::verdict(bench::median(saves) < kSaveGoalMs));
        return 0;
    }

    std::printf("map file of %d ideas and %d links (%.1f KB), %d run%s on the %s platform\n", kIdeas, kLinks,
                double(QFileInfo(mapPath).size()) / 1024.0, runs, runs == 1 ? "" : "s", qPrintable(platform));
    std::printf("%4s  %16s  %16s  %16s\n", "run", "to first paint", "to page drawn", "peak memory");
    std::vector<double> firstPaints;
    std::vector<double> pagesDrawn;
    std::vector<double> memories;
    for (int i = 1; i <= runs; ++i) {
        QTemporaryDir programDir;
        QTemporaryDir homeDir;
        if (!programDir.isValid() || !homeDir.isValid()) {
            std::fprintf(stderr, "mapfile_bench: cannot create a temporary folder\n");
            return 1;
        }
        bench::ChildRun opened;
        // One argument, quotes and all, as a file manager passes it.
        if (!bench::runSelf({u"--child"_s, u"\""_s + mapPath + u"\""_s},
                            bench::firstStartEnvironment(programDir.path(), homeDir.path(), platform),
                            work.filePath(u"child-%1.log"_s.arg(i)), kChildTimeoutMs, opened, error)) {
            std::fprintf(stderr, "mapfile_bench: run %d failed: %s\n", i, qPrintable(error));
            return 1;
        }
        const QList<QByteArray> moments = opened.output.trimmed().split(' ');
        bool firstOk = false;
        bool drawnOk = false;
        const qint64 firstPaint = moments.value(0).toLongLong(&firstOk);
        const qint64 pageDrawn = moments.value(1).toLongLong(&drawnOk);
        if (moments.size() != 2 || !firstOk || !drawnOk) {
            std::fprintf(stderr, "mapfile_bench: run %d gave no paint times\n", i);
            return 1;
        }
        firstPaints.push_back(double(firstPaint - opened.spawnedAt) / 1e6);
        pagesDrawn.push_back(double(pageDrawn - opened.spawnedAt) / 1e6);
        memories.push_back(opened.peakResidentMb);
        std::printf("%4d  %13.1f ms  %13.1f ms  %13.1f MB\n", i, firstPaints.back(), pagesDrawn.back(),
                    memories.back());
        std::fflush(stdout);
    }

    const double openMs = bench::median(firstPaints);
    const double drawnMs = bench::median(pagesDrawn);
    const double memoryMb = bench::median(memories);
    const double saveMs = bench::median(saves);
    std::printf("\nmedian start to first paint with the map:  %6.1f ms   goal: %.0f ms (%s)\n", openMs, kOpenGoalMs,
                bench::verdict(openMs <= kOpenGoalMs));
    std::printf("median start to the page drawn:             %6.1f ms\n", drawnMs);
    std::printf("  of which openMapFile, in process:         %6.1f ms\n", bench::median(inProcessOpens));
    std::printf("median peak resident memory:                %6.1f MB   goal: < %.0f MB (%s)\n", memoryMb,
                kMemoryGoalMb, bench::verdict(memoryMb < kMemoryGoalMb));
    std::printf("median saveMapFile, in process:             %6.1f ms   goal: < %.0f ms (%s)\n", saveMs, kSaveGoalMs,
                bench::verdict(saveMs < kSaveGoalMs));

    bench::noteDriverPeak(memories);
    // A measurement, not a test: a missed goal is no failure.
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0)
        return runMaker(argc, argv, QString::fromLocal8Bit(argv[2]), std::max(1, std::atoi(argv[3])));
    return runDriver(argc, argv);
}
