#pragma once

// Watching a program draw on a real X display, from outside: the moment of
// the last large repaint before the screen goes quiet, and the peak memory
// the program held. The same watch serves mindloom and the bare window it is
// measured against, so both are seen the same way.

#include "bench/benchsupport.h"

#include <QImage>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace bench {

// What one watched start showed.
struct DrawnRun {
    qint64 spawnedAt = 0;
    // The end of the last large repaint; 0 when there was none.
    qint64 lastLargeAt = 0;
    // The time the program's main thread had spent on a processor by then,
    // in ns: a figure that a busy machine disturbs less than the clock.
    qint64 cpuAtLastLarge = 0;
    // The large repaints seen, and all repaints.
    int largeRepaints = 0;
    int repaints = 0;
    double peakResidentMb = 0;
    // The screen right after the last large repaint, and when it had gone
    // quiet; null unless pictures were asked for.
    QImage atLastLarge;
    QImage atQuiet;
};

struct DrawWatchOptions {
    // No large repaint for this long: the screen has gone quiet.
    int quietMs = 1500;
    // A program still repainting after this long is given up on.
    int timeoutMs = 60'000;
    // Takes a picture of the screen after each large repaint (which slows
    // the run: for looking, not for timing).
    bool pictures = false;
};

// Watches the screen of $DISPLAY for damage, starts the program with the
// arguments and environment (stdout and stderr going to logPath), and
// follows its repaints until the screen goes quiet; then ends it and takes
// its peak memory. A repaint is the damage that arrives with gaps of a few
// milliseconds at most; a large one covers a fifth or more of the screen (a
// maximised window's area). False, with the reason in `error`, when the
// display cannot be watched, the program cannot start, or it ended by
// itself.
bool watchDrawing(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                  const QString &logPath, const DrawWatchOptions &options, DrawnRun &run, QString &error);

// One run of mindloom and one of the bare window, in alternating order run
// by run, and the figures both benchmarks print of them.
struct FloorComparison {
    std::vector<double> bareMs;
    std::vector<double> programMs;
    std::vector<double> bareMb;
    std::vector<double> programMb;
    std::vector<double> bareCpuMs;
    std::vector<double> programCpuMs;
    // Adds one pair of runs and prints its row.
    void add(int run, const DrawnRun &bare, const DrawnRun &program);
    static void printHeader(const char *what);
    // Prints the medians as ratios to the bare window's, next to the goals.
    void printSummary(const char *what, double timeGoal, double memoryGoal) const;
};

// Runs the bare window and the program once each, in an order that
// alternates with `run`, with fresh program and home folders, and adds
// them to `comparison`. Saves pictures into the pictures folder when one
// is given. False after a message on stderr.
bool compareWithFloor(const char *name, int run, const QString &program, const QStringList &arguments,
                      const X11Options &x11, const QString &logFolder, FloorComparison &comparison);

} // namespace bench
