// Measures one pass of the change poll over a working folder of 250 idea
// and 250 link records: with nothing changed, and with one record changed.
// Beside it, from the same run, the floor: listing the folder and reading
// each file's time, which any poll must do. Counts the records opened.
//
// On a network share (run through scripts/network-share.sh with ...), it
// then counts from outside what an idle copy asks of the file server: one
// copy joined to a shared map of 250 ideas and 250 links through an sshfs
// mount, nobody changing anything, runs under
// strace -f -C -e trace=%file,getdents64 for --idle-seconds (60); the
// calls are split by the poll timer's ticks into cheap looks and full
// passes.

#include "app/program.h"
#include "bench/benchsupport.h"
#include "tests/support/folders.h"
#include "collab/changepoll.h"
#include "edit/mapdocument.h"
#include "map/ideas.h"
#include "map/links.h"
#include "platform/fonts.h"
#include "storage/records.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <ctime>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kIdeas = 250;
constexpr int kRepeats = 41;

double medianMs(const std::function<void()> &work, int repeats = kRepeats)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return bench::median(times);
}

app::Program &prepare(app::Program &program, const QString &folder)
{
    program.readSettingsFile();
    program.workingFolder().path = folder;
    program.view().pageSize = {1280, 700};
    program.settings().maxNumIdeas = kIdeas;
    return program;
}

// ---- the idle copy on a network share -----------------------------------

// strace's clock: seconds since the epoch.
double wallClock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

void say(const QString &line) { bench::writeStdout((line + u'\n').toUtf8()); }

// A pupil's copy joined to the shared map, idle: prints when its watched
// window starts and ends and when each tick of its poll timer has run.
int runIdleChild(const QStringList &args)
{
    const QString joinIn = args.value(args.indexOf(u"--join"_s) + 1);
    const QString programFolder = args.value(args.indexOf(u"--program"_s) + 1);
    const int seconds = args.value(args.indexOf(u"--idle-seconds"_s) + 1).toInt();
    QDir().mkpath(programFolder);
    app::Program program(programFolder);
    program.readSettingsFile();
    program.settings().maxNumIdeas = kIdeas + 10;
    program.workingFolder().localDataFolder = QDir(programFolder).filePath(u"data"_s);
    program.workingFolder().path = program.workingFolder().localDataFolder;
    program.view().pageSize = {1280, 700};
    // The name the pupil gives is the program's own question; without a
    // prompt the copy joins under the name it has.
    program.joinSharedMap(joinIn);
    if (!program.access().sharedMode) {
        say(u"error did not join"_s);
        return 1;
    }
    // Connected after the schedule's own: runs once the tick is done.
    QObject::connect(&program.pollSchedule().timer(), &QTimer::timeout,
                     [] { say(u"tick %1"_s.arg(wallClock(), 0, 'f', 6)); });
    program.pollSchedule().follow();
    // A few seconds to settle after the join, then the window.
    QTimer::singleShot(5000, [&program] {
        say(u"shows %1 ideas and %2 links"_s.arg(program.ideas().numideas()).arg(program.links().numlinks()));
        say(u"window %1"_s.arg(wallClock(), 0, 'f', 6));
    });
    QTimer::singleShot(5000 + seconds * 1000, [] {
        say(u"end %1"_s.arg(wallClock(), 0, 'f', 6));
        QCoreApplication::exit(0);
    });
    return QCoreApplication::exec();
}

// Makes the shared map on the server's side, runs the idle copy under
// strace through the first mount, and prints what it asked.
int measureIdleCopy(int seconds)
{
    const testsupport::ShareRig share = testsupport::shareRig();
    const QString &exported = share.exported;
    const QStringList &mounts = share.mounts;
    const QString strace = QStandardPaths::findExecutable(u"strace"_s);
    if (!share.running()) {
        std::printf("idle copy on a network share: no share (run through scripts/network-share.sh with ...)\n");
        return 0;
    }
    if (strace.isEmpty()) {
        std::printf("idle copy on a network share: no strace (scripts/packages.sh bench installs it)\n");
        return 0;
    }
    testsupport::emptyFolder(exported);
    QTemporaryDir root;
    {
        app::Program writer(root.filePath(u"writer"_s));
        prepare(writer, exported);
        if (!bench::makeRingMap(writer, kIdeas, kIdeas) || !app::Program::writeSharedMarkers(exported)) {
            std::fprintf(stderr, "poll_bench: could not make the shared map\n");
            return 1;
        }
    }
    const QString trace = root.filePath(u"strace.txt"_s);
    QProcess child;
    child.setProgram(strace);
    child.setArguments({u"-f"_s, u"-C"_s, u"-ttt"_s, u"-e"_s, u"trace=%file,getdents64"_s, u"-o"_s, trace,
                        QCoreApplication::applicationFilePath(), u"--idle-child"_s, u"--join"_s,
                        QDir(mounts.front()).filePath(u"join in.mlm"_s), u"--program"_s,
                        root.filePath(u"pupil"_s), u"--idle-seconds"_s, QString::number(seconds)});
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start();
    if (!child.waitForFinished((seconds + 120) * 1000)) {
        child.kill();
        child.waitForFinished();
        std::fprintf(stderr, "poll_bench: the idle copy did not finish\n");
        return 1;
    }
    const QStringList said = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    double from = 0;
    double until = 0;
    std::vector<double> ticks;
    QString joined; // what the copy's page shows as the window starts
    for (const QString &line : said) {
        const QStringList f = line.split(u' ');
        if (f[0] == u"window")
            from = f.value(1).toDouble();
        else if (f[0] == u"end")
            until = f.value(1).toDouble();
        else if (f[0] == u"tick")
            ticks.push_back(f.value(1).toDouble());
        else if (f[0] == u"shows")
            joined = line;
    }
    if (from == 0 || until == 0) {
        std::fprintf(stderr, "poll_bench: the idle copy said: %s\n%s\n", qPrintable(said.join(u'\n')),
                     child.readAllStandardError().constData());
        return 1;
    }
    // The ticks in the window, and the calls made up to each (a call
    // belongs to the tick whose end follows it).
    std::vector<double> inWindow;
    for (double t : ticks) {
        if (t > from && t <= until)
            inWindow.push_back(t);
    }
    std::vector<int> callsOfTick(inWindow.size(), 0);
    int callsInWindow = 0;
    int callsAfterLastTick = 0;
    QString total;
    QFile file(trace);
    file.open(QIODevice::ReadOnly);
    bool summary = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u"% time"))
            summary = true;
        if (summary) {
            if (line.endsWith(u"total"))
                total = line.simplified().split(u' ').value(3);
            continue;
        }
        // "pid time call(...)": a call interrupted by another thread is
        // counted where it began, not where it is resumed.
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() < 3 || f[2].startsWith(u"<...") || f[2].startsWith(u"---") || f[2].startsWith(u"+++"))
            continue;
        const double at = f[1].toDouble();
        if (at <= from || at > until)
            continue;
        ++callsInWindow;
        const auto tick = std::lower_bound(inWindow.begin(), inWindow.end(), at);
        if (tick == inWindow.end())
            ++callsAfterLastTick;
        else
            ++callsOfTick[static_cast<size_t>(tick - inWindow.begin())];
    }
    // A full pass lists the folder and looks at every record: hundreds of
    // calls. A cheap look is a handful.
    constexpr int kFullPass = 50;
    std::vector<double> looks;
    std::vector<double> passes;
    int silent = 0;
    for (int calls : callsOfTick) {
        if (calls == 0)
            ++silent;
        else if (calls <= kFullPass)
            looks.push_back(calls);
        else
            passes.push_back(calls);
    }
    auto mean = [](const std::vector<double> &v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        return v.empty() ? 0 : sum / static_cast<double>(v.size());
    };
    const double window = until - from;
    std::printf("idle copy on an sshfs mount of a shared map of %d ideas and %d links (%s), nobody changing "
                "anything, %.0f s under strace -f -C -e trace=%%file,getdents64:\n",
                kIdeas, kIdeas, qPrintable(joined), window);
    std::printf("  file-system calls: %d in the window (%.0f a second); %s in the whole run, joining included\n",
                callsInWindow, callsInWindow / window, qPrintable(total));
    std::printf("  poll timer ticks: %zu; without a call: %d\n", inWindow.size(), silent);
    if (looks.empty())
        std::printf("  cheap looks (ticks of 1 to %d calls): none (goal at most 5 calls a look: missed)\n", kFullPass);
    else
        std::printf("  cheap looks (ticks of 1 to %d calls): %zu, calls per look: mean %.1f, most %.0f (goal at most "
                    "5: %s)\n",
                    kFullPass, looks.size(), mean(looks), *std::max_element(looks.begin(), looks.end()),
                    bench::verdict(*std::max_element(looks.begin(), looks.end()) <= 5));
    std::printf("  full passes (ticks of more calls): %zu (%.1f a minute), calls per pass: mean %.0f\n",
                passes.size(), passes.size() * 60 / window, mean(passes));
    if (callsAfterLastTick > 0)
        std::printf("  calls after the last tick of the window: %d\n", callsAfterLastTick);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::useOffscreenUnlessSet();
    QGuiApplication application(argc, argv);
    platform::installFontSubstitutions();
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(u"--idle-child"_s))
        return runIdleChild(args);
    int idleSeconds = 60;
    if (const qsizetype at = args.indexOf(u"--idle-seconds"_s); at > 0 && at + 1 < args.size())
        idleSeconds = std::max(5, args[at + 1].toInt());

    QTemporaryDir root;
    const QString folder = root.filePath(u"work"_s);
    QDir().mkpath(folder);

    // One copy writes the map...
    app::Program writer(root.filePath(u"a"_s));
    prepare(writer, folder);
    if (!bench::makeRingMap(writer, kIdeas, kIdeas)) {
        std::fprintf(stderr, "poll_bench: made %d ideas and %d links\n", writer.ideas().numideas(),
                     writer.links().numlinks());
        return 1;
    }

    // ... and another reads it, as a partner's copy would.
    app::Program reader(root.filePath(u"b"_s));
    prepare(reader, folder);
    reader.changePoll().poll();
    reader.records().takeFilesRead();
    if (reader.ideas().numideas() != kIdeas || reader.links().numlinks() != kIdeas) {
        std::fprintf(stderr, "poll_bench: read %d ideas and %d links\n", reader.ideas().numideas(),
                     reader.links().numlinks());
        return 1;
    }

    const double floor = medianMs([&] {
        const QDir dir(folder);
        for (const QString &pattern : {u"n*.txt"_s, u"c*.txt"_s}) {
            const QStringList files = dir.entryList({pattern}, QDir::Files, QDir::Name);
            for (const QString &file : files)
                QFileInfo(dir.filePath(file)).lastModified();
        }
    });
    const double steady = medianMs([&] { reader.changePoll().poll(); });
    const int openedSteady = reader.records().takeFilesRead();

    std::vector<double> changedTimes;
    int openedChanged = 0;
    for (int i = 0; i < 9; ++i) {
        QThread::msleep(5);
        // Moved as a pupil moves it: the document writes its record.
        writer.document().moveIdea(writer.ideas().idea(1 + i)->tag, {50.0 + i, 60});
        changedTimes.push_back(medianMs([&] { reader.changePoll().poll(); }, 1));
        openedChanged += reader.records().takeFilesRead();
    }
    const double changed = bench::median(changedTimes);

    std::printf("poll pass over %d idea and %d link records\n", kIdeas, kIdeas);
    std::printf("  floor (list the folder, read each file's time): %.2f ms\n", floor);
    std::printf("  nothing changed: %.2f ms (%.1fx the floor, goal within 2x: %s), records opened: %d\n", steady,
                steady / floor, bench::verdict(steady <= 2 * floor), openedSteady);
    std::printf("  one record changed: %.2f ms, records opened per pass: %.1f\n", changed, openedChanged / 9.0);
    std::fflush(stdout);
    return measureIdleCopy(idleSeconds);
}
