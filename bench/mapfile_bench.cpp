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

#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startup.h"
#include "common/paths.h"
#include "map/ideas.h"
#include "map/links.h"
#include "map/page.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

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
constexpr int kIdeas = 250;
constexpr int kLinks = 250;
constexpr double kOpenGoalMs = 125;
constexpr double kSaveGoalMs = 100;
constexpr double kMemoryGoalMb = 55;
// A child that has not painted by then is stuck, not slow.
constexpr int kChildTimeoutMs = 60'000;
constexpr settings::Colour kPageColour = 0xE0F0FF;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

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
            m_firstPaint = monotonicNs();
        if (widget == window->paper()) {
            m_pageSeen = true;
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

private:
    void report()
    {
        const qint64 pageDrawn = monotonicNs();
        char line[64];
        const int length = std::snprintf(line, sizeof line, "%lld %lld\n", static_cast<long long>(m_firstPaint),
                                         static_cast<long long>(pageDrawn));
        writeAll(STDOUT_FILENO, line, static_cast<size_t>(length));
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
    maker.settings().maxNumIdeas = kIdeas;
    maker.settings().FurthestDist2LinkNewNode2SQ = 0;
    maker.state().localDataFolder = root.filePath(u"maker/data"_s);
    maker.state().workingFolder = maker.state().localDataFolder;
    maker.state().pageSize = {1280, 700};
    QDir().mkpath(maker.state().workingFolder);

    map::Ideas &ideas = maker.ideas();
    for (int i = 0; i < kIdeas; ++i) {
        ideas.createIdea({40.0 + 70 * (i % 18), 30.0 + 48 * (i / 18)});
        ideas.setTypedText(u"idea %1"_s.arg(i + 1));
        ideas.commitIdeaText();
    }
    for (int slot = 1; slot <= kLinks; ++slot)
        maker.links().addLink(ideas.idea(slot)->tag, ideas.idea(slot % kIdeas + 1)->tag);
    if (ideas.numideas() != kIdeas || maker.links().numlinks() != kLinks) {
        std::fprintf(stderr, "mapfile_bench: made %d ideas and %d links\n", ideas.numideas(),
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
    opener.state().localDataFolder = root.filePath(u"opener/data"_s);
    opener.state().workingFolder = opener.state().localDataFolder;
    opener.state().pageSize = {1280, 700};
    QDir().mkpath(opener.state().workingFolder);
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

struct Finished {
    QByteArray output;
    qint64 spawnedAt = 0;
    double peakResidentMb = 0;
};

// Starts this program with the arguments and environment, collects its
// stdout until it ends. On failure returns false with the reason in `error`.
bool runSelf(const QStringList &arguments, const QProcessEnvironment &environment, const QString &logPath,
             Finished &finished, QString &error)
{
    CStrings envp(environment.toStringList());
    CStrings argv(QStringList{QCoreApplication::applicationFilePath()} + arguments);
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
    finished.spawnedAt = monotonicNs();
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
    const qint64 deadline = finished.spawnedAt + qint64(kChildTimeoutMs) * 1'000'000;
    for (;;) {
        const qint64 left = deadline - monotonicNs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd readable{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left / 1'000'000) + 1);
        if (ready <= 0)
            continue;
        char buffer[512];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        finished.output.append(buffer, got);
    }
    ::close(pipeFds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // Linux gives ru_maxrss in KiB.
    finished.peakResidentMb = double(usage.ru_maxrss) / 1024.0;
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (timedOut)
            error = u"no answer within %1 s"_s.arg(kChildTimeoutMs / 1000);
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

// A first start's environment: its own program folder and home.
QProcessEnvironment freshEnvironment(const QString &programFolder, const QString &home, const QString &platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"MINDLOOM_HOME"_s, programFolder);
    environment.insert(u"HOME"_s, home);
    environment.remove(u"XDG_CONFIG_HOME"_s);
    environment.remove(u"XDG_CACHE_HOME"_s);
    environment.remove(u"XDG_DATA_HOME"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, platform);
    return environment;
}

const char *verdict(bool met)
{
    return met ? "met" : "missed";
}

int runDriver(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"mapfile_bench"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Prints the time from starting mindloom with a map of %1 ideas and %2 links to the first paint of its "
        "window, the peak resident memory, and the time saving that map takes, as medians of several runs."_s
            .arg(kIdeas)
            .arg(kLinks));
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
        std::fprintf(stderr, "mapfile_bench: --runs wants a whole number of at least 1\n");
        return 2;
    }
    QString platform = parser.value(platformOption);
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty())
        platform = u"offscreen"_s;

    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "mapfile_bench: cannot create a temporary folder\n");
        return 1;
    }
    // A blank in the name, as pupils' map names have.
    const QString mapPath = work.filePath(u"big map.mlm"_s);

    Finished made;
    QString error;
    if (!runSelf({u"--make"_s, mapPath, QString::number(runs)}, QProcessEnvironment::systemEnvironment(),
                 work.filePath(u"make.log"_s), made, error)) {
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
        Finished opened;
        // One argument, quotes and all, as a file manager passes it.
        if (!runSelf({u"--child"_s, u"\""_s + mapPath + u"\""_s},
                     freshEnvironment(programDir.path(), homeDir.path(), platform),
                     work.filePath(u"child-%1.log"_s.arg(i)), opened, error)) {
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

    const double openMs = median(firstPaints);
    const double drawnMs = median(pagesDrawn);
    const double memoryMb = median(memories);
    const double saveMs = median(saves);
    std::printf("\nmedian start to first paint with the map:  %6.1f ms   goal: %.0f ms (%s)\n", openMs, kOpenGoalMs,
                verdict(openMs <= kOpenGoalMs));
    std::printf("median start to the page drawn:             %6.1f ms\n", drawnMs);
    std::printf("  of which openMapFile, in process:         %6.1f ms\n", median(inProcessOpens));
    std::printf("median peak resident memory:                %6.1f MB   goal: < %.0f MB (%s)\n", memoryMb,
                kMemoryGoalMb, verdict(memoryMb < kMemoryGoalMb));
    std::printf("median saveMapFile, in process:             %6.1f ms   goal: < %.0f ms (%s)\n", saveMs, kSaveGoalMs,
                verdict(saveMs < kSaveGoalMs));

    // The kernel counts the memory a child held before exec into its peak,
    // and before exec it is a copy of this driver.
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
    if (argc >= 2 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0)
        return runMaker(argc, argv, QString::fromLocal8Bit(argv[2]), std::max(1, std::atoi(argv[3])));
    return runDriver(argc, argv);
}
