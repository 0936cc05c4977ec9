// Measures one pointer move while a pupil drags ideas on a crowded page:
// the move itself and the repaint it causes, on the offscreen platform.
//  - a selection of 100 ideas on a page of 250;
//  - one idea with one link, on a page of 250 ideas and 250 links, which
//    hands its link on to the nearest idea as it goes.
// Prints the median and the 90th percentile of each next to the goal.

#include "app/mainwindow.h"
#include "app/program.h"
#include "bench/benchsupport.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "edit/mapdocument.h"
#include "map/ideas.h"
#include "map/links.h"
#include "view/page.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr double kGoalMs = 4;
constexpr int kIdeas = 250;
constexpr int kSelected = 100;
constexpr int kMovesPerRun = 290;

struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

void send(QWidget *page, QEvent::Type type, QPointF at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, page->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(page, &event);
}

// One copy of the program with its page filled with ideas in a grid.
struct Copy {
    explicit Copy(const QStringList &settings)
    {
        common::writeTextFileLines(folder.filePath(u"mindloom.ini"_s), settings);
        window = app::startUp(program, QString());
        page = window->paper();
        edit::MapDocument &document = program.document();
        const int columns = 18;
        const double dx = page->width() / double(columns + 1);
        const double dy = page->height() / double(kIdeas / columns + 2);
        for (int i = 0; i < kIdeas; ++i) {
            document.createIdea({dx * (1 + i % columns), dy * (1 + i / columns)});
            document.commitTyping(u"idea %1"_s.arg(i + 1));
        }
        page->installEventFilter(&paints);
    }

    // Drags the idea at slot back and forth and returns each move's time.
    std::vector<double> drag(int slot, int runs, const std::function<void()> &beforeRun)
    {
        std::vector<double> times;
        const map::Ideas &ideas = program.ideas();
        for (int run = 0; run < runs; ++run) {
            beforeRun();
            QApplication::processEvents();
            const QPointF grip = ideas.idea(slot)->rect().center();
            QPointF at = grip;
            send(page, QEvent::MouseButtonPress, grip, Qt::LeftButton);
            QApplication::processEvents();
            for (int i = 1; i <= kMovesPerRun; ++i) {
                // back and forth over 60 pixels, ending 40 from the grip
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
        return times;
    }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    view::Page *page = nullptr;
    PaintCounter paints;
};

bool report(const char *what, std::vector<double> times, int paints)
{
    if (paints < int(times.size())) {
        std::fprintf(stderr, "drag_bench: only %d repaints for %zu moves\n", paints, times.size());
        return false;
    }
    const double median = bench::median(times);
    const double p90 = bench::percentile(times, 0.9);
    std::printf("one pointer move %s, with repaint (%zu moves)\n", what, times.size());
    std::printf("  median: %.2f ms   90th percentile: %.2f ms   goal: median under %.0f ms (%s)\n", median, p90,
                kGoalMs, bench::verdict(median < kGoalMs));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::useOffscreenUnlessSet();
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption runsOption({u"n"_s, u"runs"_s}, u"Drags to measure (default 3)."_s, u"count"_s, u"3"_s);
    const QCommandLineOption platformOption(u"platform"_s, u"Ignored: this benchmark runs offscreen."_s, u"name"_s);
    parser.addOptions({runsOption, platformOption});
    parser.process(application);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    {
        Copy copy({u"FurthestDist2LinkNewNode2SQ=0"_s});
        const map::Ideas &ideas = copy.program.ideas();
        edit::MapDocument &document = copy.program.document();
        if (ideas.numideas() != kIdeas) {
            std::fprintf(stderr, "drag_bench: made %d ideas instead of %d\n", ideas.numideas(), kIdeas);
            return 1;
        }
        // Gripped by whichever of the selection lies on top at idea 1's centre.
        const int grip = ideas.ideaAt(ideas.idea(1)->rect().center());
        const auto times = copy.drag(grip, runs, [&] {
            document.deselectAll();
            for (int slot = 1; slot <= kSelected; ++slot)
                document.toggleSelected(ideas.idea(slot)->tag);
        });
        if (!report("dragging 100 of 250 ideas", times, copy.paints.count))
            return 1;
    }
    {
        // Automatic links on for every idea count, none made while filling.
        Copy copy({u"FurthestDist2LinkNewNode2SQ=0"_s, u"stopAutoConnectingAfter=250"_s});
        const map::Ideas &ideas = copy.program.ideas();
        const map::Links &links = copy.program.links();
        edit::MapDocument &document = copy.program.document();
        // A chain through every idea but one in the middle of the page, which
        // hangs on the chain by a single link; one more link makes 250.
        const int dragged = kIdeas / 2;
        auto tag = [&](int slot) { return ideas.idea(slot)->tag; };
        for (int slot = 1; slot < kIdeas; ++slot) {
            const int next = slot + 1 == dragged ? slot + 2 : slot + 1;
            if (slot != dragged && next <= kIdeas)
                document.addLink(tag(slot), tag(next));
        }
        document.addLink(tag(dragged), tag(dragged - 1));
        document.addLink(tag(1), tag(3));
        if (links.numlinks() != kIdeas || links.countLinksOf(tag(dragged)) != 1) {
            std::fprintf(stderr, "drag_bench: made %d links\n", links.numlinks());
            return 1;
        }
        const auto times = copy.drag(dragged, runs, [&] { document.deselectAll(); });
        if (!report("dragging one linked idea among 250 ideas and 250 links", times, copy.paints.count))
            return 1;
    }
    return 0;
}
