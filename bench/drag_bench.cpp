// Measures one pointer move while a pupil drags a selection of 100 ideas on
// a page of 250: the move itself and the repaint it causes, on the offscreen
// platform. Prints the median and the 90th percentile next to the goal.

#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "map/ideas.h"
#include "map/page.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double kGoalMs = 4;
constexpr int kIdeas = 250;
constexpr int kSelected = 100;
constexpr int kMovesPerRun = 290;

void send(QWidget *page, QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, page->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(page, &event);
}

struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption({u"n"_s, u"runs"_s}, u"Drags to measure (default 3)."_s, u"count"_s, u"3"_s);
    const QCommandLineOption platformOption(u"platform"_s, u"Ignored: this benchmark runs offscreen."_s, u"name"_s);
    parser.addOptions({runsOption, platformOption});
    parser.process(application);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    QTemporaryDir folder;
    app::Program program(folder.path());
    const auto window = app::startUp(program, QString());
    map::Page *page = window->paper();
    map::Ideas &ideas = program.ideas();

    // Ideas in a grid across the page, each with a word in it.
    const int columns = 18;
    const double dx = page->width() / double(columns + 1);
    const double dy = page->height() / double(kIdeas / columns + 2);
    for (int i = 0; i < kIdeas; ++i) {
        ideas.createIdea({dx * (1 + i % columns), dy * (1 + i / columns)});
        ideas.setTypedText(u"idea %1"_s.arg(i + 1));
        ideas.commitIdeaText();
    }
    if (ideas.numideas() != kIdeas) {
        std::fprintf(stderr, "drag_bench: made %d ideas instead of %d\n", ideas.numideas(), kIdeas);
        return 1;
    }
    PaintCounter paints;
    page->installEventFilter(&paints);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        // the selection to drag, gripped by whichever of it is on top there
        ideas.deselectAll();
        for (int slot = 1; slot <= kSelected; ++slot)
            ideas.toggleSelected(slot);
        QApplication::processEvents();
        const QPointF grip = ideas.idea(ideas.ideaAt(ideas.idea(1)->rect().center()))->rect().center();
        QPointF at = grip;
        send(page, QEvent::MouseButtonPress, grip, Qt::LeftButton);
        QApplication::processEvents();
        for (int i = 1; i <= kMovesPerRun; ++i) {
            // back and forth over 60 pixels, so the ideas stay on the page,
            // ending 40 pixels from the grip
            const double offset = 60 - std::abs(60 - (i * 4) % 120);
            QElapsedTimer timer;
            timer.start();
            at = grip + QPointF(offset, offset / 2);
            send(page, QEvent::MouseMove, at, Qt::LeftButton);
            QApplication::processEvents();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        // let go away from the grip, so it is a drag and not a click
        send(page, QEvent::MouseButtonRelease, at, Qt::NoButton);
        QApplication::processEvents();
    }

    if (paints.count < int(times.size())) {
        std::fprintf(stderr, "drag_bench: only %d repaints for %zu moves\n", paints.count, times.size());
        return 1;
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double p90 = times[times.size() * 9 / 10];
    std::printf("one pointer move dragging %d of %d ideas, with repaint (%zu moves)\n", kSelected, kIdeas,
                times.size());
    std::printf("median: %.2f ms   90th percentile: %.2f ms   goal: median under %.0f ms (%s)\n", median, p90,
                kGoalMs, median < kGoalMs ? "met" : "missed");
    return 0;
}
