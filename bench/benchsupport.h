#pragma once

// What the benchmark programs share: statistics, a ring-shaped test map,
// and running this program again as a measured child process.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QCoreApplication;

namespace app {
class Program;
}

namespace bench {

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

// The platform's monotonic clock in nanoseconds: comparable between a
// driver and the children it starts.
qint64 monotonicNs();

// The middle value (the mean of the two middle ones for an even count); 0
// for none.
double median(std::vector<double> values);
// The value below which the fraction of the values lies (0.9, 0.95); 0 for
// none.
double percentile(std::vector<double> values, double fraction);
const char *verdict(bool met);

// Runs offscreen unless the caller chose a platform.
void useOffscreenUnlessSet();

// How long the interface thread keeps a window waiting: a timer due every
// 10 ms, and the most it has come late since it was started. Needs the
// thread's event loop to run.
class StallMeter
{
public:
    StallMeter();
    ~StallMeter();
    StallMeter(const StallMeter &) = delete;
    StallMeter &operator=(const StallMeter &) = delete;

    double longestMs() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A map of `ideas` ideas in rows on a 1280-pixel page, each linked to the
// next, the last to the first, as far as `links` goes. The program's
// settings are widened to hold it. True when all of it was made.
bool makeRingMap(app::Program &program, int ideas, int links);

// Writes to stdout without buffering: a child's report survives _Exit.
void writeStdout(const QByteArray &text);
// The end of a log file (its last 4000 bytes), for a failure's message;
// empty when it cannot be read.
QString lastLines(const QString &path);

// The X11 mode: the program drawn on the real display of $DISPLAY, next to
// the bare window, whose pictures may be kept in a folder.
struct X11Options {
    QString bareWindow;
    QString picturesFolder;
};

// The driver's options: --runs and --platform, and for a driver that offers
// it the X11 mode (--x11 BARE_WINDOW, --pictures FOLDER).
struct DriverOptions {
    int runs = 0;
    QString platform;
    std::optional<X11Options> x11;
};
// Parses them for a driver named `name`; nothing (after a message) when
// they are unusable. In the X11 mode the runs default to x11DefaultRuns.
std::optional<DriverOptions> parseDriverOptions(QCoreApplication &application, const char *name,
                                                const QString &description, int defaultRuns,
                                                int x11DefaultRuns = 0);

// The mindloom program built beside the benchmarks, or the one that
// MINDLOOM_BENCH_PROGRAM names (another build, to compare with).
QString mindloomProgram();

// A first start's environment: its own program folder and home.
QProcessEnvironment firstStartEnvironment(const QString &programFolder, const QString &home, const QString &platform);

// One run of this program as a child: what it wrote to stdout, when it was
// started, and the peak memory it held.
struct ChildRun {
    QByteArray output;
    qint64 spawnedAt = 0;
    double peakResidentMb = 0;
};

// Starts this program again with the arguments and environment, its stderr
// going to logPath, and collects its stdout until it ends. A child that has
// not ended after timeoutMs is killed. On failure returns false with the
// reason (and the end of the child's log) in `error`.
bool runSelf(const QStringList &arguments, const QProcessEnvironment &environment, const QString &logPath,
             int timeoutMs, ChildRun &run, QString &error);

// The kernel counts the memory a child held before exec into its peak, and
// before exec it is a copy of the driver: says so when the children's
// figures are at or below the driver's own peak.
void noteDriverPeak(const std::vector<double> &childMemoriesMb);

} // namespace bench
