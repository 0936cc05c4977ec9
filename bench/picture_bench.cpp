// Measures pictures in a shared folder that could hold up the window:
//
//  - a picture bomb: 30 idea records that all name one PNG of 5000 by 5000
//    pixels in one colour (a file of under 100 KB that decodes to 100 MB);
//  - one picture under many names: 250 records that name one PNG of 6900
//    by 6900 pixels through 250 spellings of its path (WORK./big.png,
//    WORK././big.png, ...);
//  - many large pictures: 250 records, each naming a PNG of its own of 6900
//    by 6900 pixels.
//
// For each, one poll reads the records, and the window's thread then runs
// until every idea shows its picture. The poll's time, the peak resident
// memory, the longest stall of the window's thread (how late a timer due
// every 10 ms came, from the poll until the last picture is shown) and the
// time until then are set beside those of a poll over 30 records without a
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
#include "edit/mapdocument.h"
#include "map/ideas.h"
#include "platform/fonts.h"
#include "storage/pictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultRuns = 5;
constexpr int kFewRecords = 30;
constexpr int kManyRecords = 250;
constexpr int kBombSide = 5000;
constexpr int kLargeSide = 6900;
constexpr double kTimeGoalMs = 500;
constexpr double kStallGoalMs = 200;
// The bomb may cost one picture's decoding at most.
constexpr double kMemoryGoalMb = storage::kPictureAllocationMb;
constexpr int kChildTimeoutMs = 600'000;

struct Kind {
    const char *folder;
    const char *title;
    int records;
};
const Kind kKinds[] = {
    {"plain", "no picture", kFewRecords},
    {"bomb", "one 5000x5000 PNG", kFewRecords},
    {"spellings", "one 6900x6900 PNG, 250 names", kManyRecords},
    {"different", "250 6900x6900 PNGs", kManyRecords},
};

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

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A shared map's folder (which is what the poll reads) of `count` idea
// records, record n naming pictureOf(n).
bool writeRecords(const QString &folder, int count, const std::function<QByteArray(int)> &pictureOf)
{
    if (!QDir().mkpath(folder) || !app::Program::writeSharedMarkers(folder))
        return false;
    for (int n = 1; n <= count; ++n) {
        if (!writeFile(QDir(folder).filePath(u"n%1.txt"_s.arg(n)), ideaRecord(n, pictureOf(n))))
            return false;
    }
    return true;
}

// A PNG of one colour, as a file's bytes.
QByteArray pngOf(int side, QColor colour)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// The PNG with a text chunk holding `text` before its end: another file of
// the same picture, made without encoding it again.
QByteArray withText(const QByteArray &png, const QByteArray &text)
{
    const QByteArray data = "Comment" + QByteArray(1, '\0') + text;
    const QByteArray typed = "tEXt" + data;
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += typed;
    QByteArray crc(4, '\0');
    qToBigEndian(crc32(typed), crc.data());
    chunk += crc;
    // IEND is the last 12 bytes.
    return png.left(png.size() - 12) + chunk + png.right(12);
}

int runMaker(const QString &root)
{
    const auto in = [&](const char *folder, const QString &name) {
        return QDir(root).filePath(QString::fromLatin1(folder) + u'/' + name);
    };
    const QByteArray large = pngOf(kLargeSide, Qt::darkGreen);
    const bool made =
        writeRecords(QDir(root).filePath(u"plain"_s), kFewRecords, [](int) { return QByteArray(); })
        && writeRecords(QDir(root).filePath(u"bomb"_s), kFewRecords, [](int) { return QByteArray("WORKbomb.png"); })
        && writeFile(in("bomb", u"bomb.png"_s), pngOf(kBombSide, Qt::red))
        && writeRecords(QDir(root).filePath(u"spellings"_s), kManyRecords,
                        [](int n) { return "WORK" + QByteArray("./").repeated(n) + "big.png"; })
        && writeFile(in("spellings", u"big.png"_s), large)
        && writeRecords(QDir(root).filePath(u"different"_s), kManyRecords,
                        [](int n) { return "WORKbig" + QByteArray::number(n) + ".png"; });
    bool pictures = made;
    for (int n = 1; pictures && n <= kManyRecords; ++n)
        pictures = writeFile(in("different", u"big%1.png"_s.arg(n)), withText(large, QByteArray::number(n)));
    if (!pictures) {
        std::fprintf(stderr, "picture_bench: cannot write the folders under %s\n", qPrintable(root));
        return 1;
    }
    return 0;
}

// ---- one poll --------------------------------------------------------------------

// Every idea whose record names a picture shows it.
bool allShown(const map::Ideas &ideas)
{
    for (int slot = 1; slot <= ideas.numideas(); ++slot) {
        const map::Idea *idea = ideas.idea(slot);
        if (idea && !idea->frame.picRelFileName.isEmpty() && idea->frame.picture.isNull())
            return false;
    }
    return true;
}

int runPoll(int argc, char *argv[], const QString &folder, int records)
{
    QGuiApplication application(argc, argv);
    platform::installFontSubstitutions();
    app::Program program(common::programFolder());
    program.readSettingsFile();
    program.workingFolder().path = folder;
    program.view().pageSize = {1280, 700};
    program.access().sharedMode = true;
    program.pollSchedule().setWanted(true);
    // Only the poll that is measured.
    program.pollSchedule().timer().stop();

    double pollMs = 0;
    double shownMs = 0;
    QElapsedTimer sincePoll;
    const bench::StallMeter stalls;
    QTimer::singleShot(50, [&] {
        sincePoll.start();
        program.changePoll().poll();
        pollMs = double(sincePoll.nsecsElapsed()) / 1e6;
    });
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!sincePoll.isValid() || program.document().picturesDecoding() || !allShown(program.ideas()))
            return;
        shownMs = double(sincePoll.nsecsElapsed()) / 1e6;
        QCoreApplication::quit();
    });
    check.start(5);
    QCoreApplication::exec();
    const double stallMs = stalls.longestMs();

    if (program.ideas().numideas() != records) {
        std::fprintf(stderr, "picture_bench: read %d ideas of %d\n", program.ideas().numideas(), records);
        return 1;
    }
    bench::writeStdout(QByteArray::number(pollMs) + ' ' + QByteArray::number(stallMs) + ' ' +
                       QByteArray::number(shownMs) + '\n');
    // The measurement is taken; tearing down the program is not part of it.
    std::_Exit(0);
}

// ---- driver ----------------------------------------------------------------------

struct Figures {
    double pollMs = 0;
    double stallMs = 0;
    double shownMs = 0;
    double mb = 0;
};

bool poll(const QString &folder, int records, const QString &platform, const QString &log, Figures &figures)
{
    QTemporaryDir programDir;
    QTemporaryDir homeDir;
    bench::ChildRun run;
    QString error;
    if (!programDir.isValid() || !homeDir.isValid()
        || !bench::runSelf({u"--poll"_s, folder, QString::number(records)},
                           bench::firstStartEnvironment(programDir.path(), homeDir.path(), platform), log,
                           kChildTimeoutMs, run, error)) {
        std::fprintf(stderr, "picture_bench: polling %s failed: %s\n", qPrintable(folder), qPrintable(error));
        return false;
    }
    const QList<QByteArray> numbers = run.output.trimmed().split(' ');
    bool ok[3] = {};
    if (numbers.size() == 3) {
        figures.pollMs = numbers[0].toDouble(&ok[0]);
        figures.stallMs = numbers[1].toDouble(&ok[1]);
        figures.shownMs = numbers[2].toDouble(&ok[2]);
    }
    figures.mb = run.peakResidentMb;
    return ok[0] && ok[1] && ok[2];
}

int runDriver(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"picture_bench"_s);
    const std::optional<bench::DriverOptions> options = bench::parseDriverOptions(
        application, "picture_bench",
        u"Prints, for one poll over shared idea records that name large pictures (one picture bomb of %1 by %1 "
        "pixels named by %2 records, one picture of %3 by %3 pixels named through %4 spellings of its path, and "
        "%4 different such pictures), the poll's time, the peak resident memory and the window's longest stall "
        "until every picture is shown, beside those of %2 records without a picture, as medians of several runs."_s
            .arg(kBombSide)
            .arg(kFewRecords)
            .arg(kLargeSide)
            .arg(kManyRecords),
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

    std::printf("one poll over shared idea records, until every picture is shown; %d run%s on the %s platform\n",
                options->runs, options->runs == 1 ? "" : "s", qPrintable(options->platform));
    std::printf("%4s  %-30s %10s %10s %10s %10s\n", "run", "records name", "poll", "stall", "all shown", "memory");
    constexpr size_t kCount = std::size(kKinds);
    std::vector<Figures> runs[kCount];
    for (int i = 1; i <= options->runs; ++i) {
        for (size_t kind = 0; kind < kCount; ++kind) {
            Figures figures;
            const QString log = work.filePath(u"poll-%1-%2.log"_s.arg(i).arg(kind));
            if (!poll(work.filePath(QString::fromLatin1(kKinds[kind].folder)), kKinds[kind].records,
                      options->platform, log, figures))
                return 1;
            runs[kind].push_back(figures);
            std::printf("%4d  %-30s %7.1f ms %7.1f ms %7.1f ms %7.1f MB\n", i, kKinds[kind].title, figures.pollMs,
                        figures.stallMs, figures.shownMs, figures.mb);
            std::fflush(stdout);
        }
    }

    const auto medianOf = [&](size_t kind, double Figures::*figure) {
        std::vector<double> values;
        for (const Figures &f : runs[kind])
            values.push_back(f.*figure);
        return bench::median(values);
    };
    const double bombPollMs = medianOf(1, &Figures::pollMs);
    const double addedMb = medianOf(1, &Figures::mb) - medianOf(0, &Figures::mb);
    std::printf("\nmedian poll over the picture bomb: %7.1f ms   goal: < %.0f ms (%s)\n", bombPollMs, kTimeGoalMs,
                bench::verdict(bombPollMs < kTimeGoalMs));
    std::printf("  without pictures:                %7.1f ms\n", medianOf(0, &Figures::pollMs));
    std::printf("median peak memory with the bomb:  %7.1f MB, %.1f MB more than without   goal: < %.0f MB more (%s)\n",
                medianOf(1, &Figures::mb), addedMb, kMemoryGoalMb, bench::verdict(addedMb < kMemoryGoalMb));
    for (size_t kind = 2; kind < kCount; ++kind) {
        const double stallMs = medianOf(kind, &Figures::stallMs);
        std::printf("median longest stall, %-30s %7.1f ms (all shown after %.1f s)   goal: < %.0f ms (%s)\n",
                    kKinds[kind].title, stallMs, medianOf(kind, &Figures::shownMs) / 1000, kStallGoalMs,
                    bench::verdict(stallMs < kStallGoalMs));
    }
    std::vector<double> memories;
    for (size_t kind = 0; kind < kCount; ++kind) {
        for (const Figures &f : runs[kind])
            memories.push_back(f.mb);
    }
    bench::noteDriverPeak(memories);
    // A measurement, not a test: a missed goal is no failure.
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0)
        return runMaker(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--poll") == 0)
        return runPoll(argc, argv, QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    return runDriver(argc, argv);
}
