// Measures one pass of the change poll over a working folder of 250 idea
// and 250 link records: with nothing changed, and with one record changed.
// Beside it, from the same run, the floor: listing the folder and reading
// each file's time, which any poll must do. Counts the records opened.

#include "app/program.h"
#include "bench/benchsupport.h"
#include "collab/changepoll.h"
#include "map/ideas.h"
#include "map/links.h"
#include "platform/fonts.h"
#include "storage/records.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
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

} // namespace

int main(int argc, char *argv[])
{
    bench::useOffscreenUnlessSet();
    QGuiApplication application(argc, argv);
    platform::installFontSubstitutions();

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
        writer.ideas().moveIdea(1 + i, 50.0 + i, 60);
        writer.document().writeIdeaRecord(writer.ideas().idea(1 + i)->tag);
        changedTimes.push_back(medianMs([&] { reader.changePoll().poll(); }, 1));
        openedChanged += reader.records().takeFilesRead();
    }
    const double changed = bench::median(changedTimes);

    std::printf("poll pass over %d idea and %d link records\n", kIdeas, kIdeas);
    std::printf("  floor (list the folder, read each file's time): %.2f ms\n", floor);
    std::printf("  nothing changed: %.2f ms (%.1fx the floor, goal within 2x: %s), records opened: %d\n", steady,
                steady / floor, bench::verdict(steady <= 2 * floor), openedSteady);
    std::printf("  one record changed: %.2f ms, records opened per pass: %.1f\n", changed, openedChanged / 9.0);
    return 0;
}
