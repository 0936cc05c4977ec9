// Measures a picture bomb in a shared folder: 30 idea records that all name
// one PNG of 5000 by 5000 pixels in one colour (a file of under 100 KB that
// decodes to 100 MB). One poll reads them; the peak resident memory and the
// poll's time are set beside those of a poll over 30 records without a
// picture.
//
// The folders are made by this program started again with --make, and each
// poll runs in this program started again with --poll, so that the driver
// stays small: a child's peak memory counts what the driver held when it
// started the child.

#include "app/program.h"
#include "bench/benchsupport.h"
#include "collab/changepoll.h"
#include "common/paths.h"
#include "map/ideas.h"
#include "platform/fonts.h"
#include "storage/pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultRuns = 5;
constexpr int kRecords = 30;
constexpr int kSide = 5000;
constexpr double kTimeGoalMs = 500;
// The bomb may cost one picture's decoding at most.
constexpr double kMemoryGoalMb = storage::kPictureAllocationMb;
constexpr int kChildTimeoutMs = 120'000;

// ---- the folders ---------------------------------------------------------------

QByteArray ideaRecord(int n, const QByteArray &picture)
{
    const QByteArray values[] = {"idea " + QByteArray::number(n), "58", "85", "0.5", "0.5",
                                 picture.isEmpty() ? "False" : "True", picture, "48", "48", "True", "16777215", "0",
                                 "Arial", "14", "", "Sam", ""};
    QByteArray bytes;
    for (const QByteArray &value : values)
        bytes += '"' + value + "\"\r\n";
    return bytes;
}

bool writeRecords(const QString &folder, const QByteArray &picture)
{
    if (!QDir().mkpath(folder))
        return false;
    // A shared map's folder, which is what the poll reads.
    if (!app::Program::writeSharedMarkers(folder))
        return false;
    for (int n = 1; n <= kRecords; ++n) {
        QFile file(QDir(folder).filePath(u"n%1.txt"_s.arg(n)));
        const QByteArray bytes = ideaRecord(n, picture);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

int runMaker(const QString &root)
{
    QImage bomb(kSide, kSide, QImage::Format_RGB32);
    bomb.fill(Qt::red);
    if (!writeRecords(QDir(root).filePath(u"plain"_s), {}) || !writeRecords(QDir(root).filePath(u"bomb"_s), "WORKbomb.png")
        || !bomb.save(QDir(root).filePath(u"bomb/bomb.png"_s))) {
        std::fprintf(stderr, "picture_bench: cannot write the folders under %s\n", qPrintable(root));
        return 1;
    }
    return 0;
}

// ---- one poll --------------------------------------------------------------------

int runPoll(int argc, char *argv[], const QString &folder)
{
    QGuiApplication application(argc, argv);
    platform::installFontSubstitutions();
    app::Program program(common::programFolder());
    program.readSettingsFile();
    program.workingFolder().path = folder;
    program.view().pageSize = {1280, 700};
    program.access().sharedMode = true;
    program.pollSchedule().setWanted(true);

    QElapsedTimer timer;
    timer.start();
    program.changePoll().poll();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (program.ideas().numideas() != kRecords) {
        std::fprintf(stderr, "picture_bench: read %d ideas of %d\n", program.ideas().numideas(), kRecords);
        return 1;
    }
    bench::writeStdout(QByteArray::number(ms) + '\n');
    // The measurement is taken; tearing down the program is not part of it.
    std::_Exit(0);
}

// ---- driver ----------------------------------------------------------------------

bool poll(const QString &folder, const QString &platform, const QString &log, double &ms, double &mb)
{
    QTemporaryDir programDir;
    QTemporaryDir homeDir;
    bench::ChildRun run;
    QString error;
    if (!programDir.isValid() || !homeDir.isValid()
        || !bench::runSelf({u"--poll"_s, folder}, bench::firstStartEnvironment(programDir.path(), homeDir.path(), platform),
                           log, kChildTimeoutMs, run, error)) {
        std::fprintf(stderr, "picture_bench: polling %s failed: %s\n", qPrintable(folder), qPrintable(error));
        return false;
    }
    bool ok = false;
    ms = run.output.trimmed().toDouble(&ok);
    mb = run.peakResidentMb;
    return ok;
}

int runDriver(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"picture_bench"_s);
    const std::optional<bench::DriverOptions> options = bench::parseDriverOptions(
        application, "picture_bench",
        u"Prints the peak resident memory and the time of one poll over %1 shared idea records that name one "
        "picture of %2 by %2 pixels, beside those of %1 records without a picture, as medians of several runs."_s
            .arg(kRecords)
            .arg(kSide),
        kDefaultRuns);
    if (!options)
        return 2;

    QTemporaryDir work;
    bench::ChildRun made;
    QString error;
    if (!work.isValid()
        || !bench::runSelf({u"--make"_s, work.path()}, QProcessEnvironment::systemEnvironment(),
                           work.filePath(u"make.log"_s), kChildTimeoutMs, made, error)) {
        std::fprintf(stderr, "picture_bench: making the folders failed: %s\n", qPrintable(error));
        return 1;
    }

    std::printf("one poll over %d idea records, %d run%s on the %s platform\n", kRecords, options->runs,
                options->runs == 1 ? "" : "s", qPrintable(options->platform));
    std::printf("%4s  %24s  %24s\n", "run", "no picture", "one 5000x5000 PNG each");
    std::vector<double> plainMs, plainMb, bombMs, bombMb;
    for (int i = 1; i <= options->runs; ++i) {
        double ms[2] = {};
        double mb[2] = {};
        for (int kind = 0; kind < 2; ++kind) {
            const QString folder = work.filePath(kind == 0 ? u"plain"_s : u"bomb"_s);
            if (!poll(folder, options->platform, work.filePath(u"poll-%1-%2.log"_s.arg(i).arg(kind)), ms[kind], mb[kind]))
                return 1;
        }
        plainMs.push_back(ms[0]);
        plainMb.push_back(mb[0]);
        bombMs.push_back(ms[1]);
        bombMb.push_back(mb[1]);
        std::printf("%4d  %9.1f ms %9.1f MB  %9.1f ms %9.1f MB\n", i, ms[0], mb[0], ms[1], mb[1]);
        std::fflush(stdout);
    }

    const double addedMb = bench::median(bombMb) - bench::median(plainMb);
    const double bombPollMs = bench::median(bombMs);
    std::printf("\nmedian poll over the picture bomb: %7.1f ms   goal: < %.0f ms (%s)\n", bombPollMs, kTimeGoalMs,
                bench::verdict(bombPollMs < kTimeGoalMs));
    std::printf("  without pictures:                %7.1f ms\n", bench::median(plainMs));
    std::printf("median peak memory with the bomb:  %7.1f MB, %.1f MB more than without   goal: < %.0f MB more (%s)\n",
                bench::median(bombMb), addedMb, kMemoryGoalMb, bench::verdict(addedMb < kMemoryGoalMb));
    std::vector<double> memories = plainMb;
    memories.insert(memories.end(), bombMb.begin(), bombMb.end());
    bench::noteDriverPeak(memories);
    // A measurement, not a test: a missed goal is no failure.
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0)
        return runMaker(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--poll") == 0)
        return runPoll(argc, argv, QString::fromLocal8Bit(argv[2]));
    return runDriver(argc, argv);
}
