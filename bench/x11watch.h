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

// Watches the screen of $DISPLAY for damage, starts the program with the
// arguments and environment (stdout and stderr going to logPath), and
// follows its repaints until the screen goes quiet (no large repaint for
// 1.5 s); then ends it and takes its peak memory. With `pictures`, takes a
// picture of the screen after each large repaint and once it is quiet
// (which slows the run: for looking, not for timing). A repaint is the damage that arrives with gaps of a few
// milliseconds at most; a large one covers a fifth or more of the screen (a
// maximised window's area). False, with the reason in `error`, when the
// display cannot be watched, the program cannot start, or it ended by
// itself.
bool watchDrawing(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
                  const QString &logPath, bool pictures, DrawnRun &run, QString &error);

// Runs the bare window and mindloom with the arguments `runs` times each,
// in an order that alternates run by run, with fresh program and home
// folders, printing a row for each pair and then the medians as ratios to
// the bare window's, beside the goals. `what` names what is timed ("map").
// Saves pictures into the pictures folder when one is given. False after a
// message on stderr.
bool compareRunsWithFloor(const char *name, const char *what, const QStringList &arguments, const X11Options &x11,
                          int runs, const QString &logFolder, double timeGoal, double memoryGoal);

} // namespace bench
