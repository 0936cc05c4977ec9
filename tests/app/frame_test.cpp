// The window's own frame as a pupil drags it: the top toolbar moves the
// window, the writing window's dividers share the window and close it.
#include "app/mainwindow.h"

#include "app/compactframe.h"
#include "app/layout.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "view/page.h"
#include "writing/writingwindow.h"
#include "tests/app/startwindow.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Frame : public testing::Test
{
protected:
    void start(const QStringList &settings = {})
    {
        ASSERT_NO_FATAL_FAILURE(testsupport::startWindow(program, window, settings));
        writing = window->writingWindow();
    }
    void openWriting()
    {
        QTest::mouseClick(window->textButton(), Qt::LeftButton);
        ASSERT_TRUE(writing->isVisible());
    }
    // Presses, moves by `travel` and lets go, as a pointer on the screen
    // does while the widget moves under it.
    static void drag(QWidget *widget, QPoint at, QPoint travel)
    {
        const QPoint start = widget->mapToGlobal(at);
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(widget, widget->mapFromGlobal(start + travel));
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, widget->mapFromGlobal(start + travel));
    }
    void dragVerticalDividerTo(double fraction)
    {
        const int w = program.view().layoutWidth;
        drag(window->verticalDivider(), {4, 100}, {int(fraction * w) - writing->x(), 0});
    }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    writing::WritingWindow *writing = nullptr;
};

TEST_F(Frame, VerticalDividerSharesTheWidthSnapsAndCloses)
{
    start();
    openWriting();
    ASSERT_TRUE(window->verticalDivider()->isVisible());
    EXPECT_FALSE(window->horizontalDivider()->isVisible());
    const int w = program.view().layoutWidth;
    struct Case {
        double at;
        int left;
    };
    // A third leaves the text two thirds wide; 49 % snaps to the middle; 5 %
    // gives the text the whole width.
    for (const Case c : {Case{1.0 / 3, w / 3}, Case{0.49, w / 2}, Case{0.05, 0}, Case{0.6, int(0.6 * w)}}) {
        dragVerticalDividerTo(c.at);
        EXPECT_EQ(writing->x(), c.left) << c.at;
        EXPECT_EQ(writing->width(), w - c.left) << c.at;
        EXPECT_TRUE(writing->isVisible()) << c.at;
    }
    // The page keeps to the left of the text.
    EXPECT_EQ(window->paper()->width(), int(0.6 * w));

    // Let go at 80 %: the text closes, and opens again at the right half.
    dragVerticalDividerTo(0.8);
    EXPECT_FALSE(writing->isVisible());
    EXPECT_FALSE(program.view().connectedMode);
    openWriting();
    EXPECT_EQ(writing->x(), w / 2);
}

TEST_F(Frame, HorizontalDividerClosesTheTextBelowTheMap)
{
    start({u"DefaultRTBpos=bottom"_s});
    openWriting();
    ASSERT_TRUE(window->horizontalDivider()->isVisible());
    EXPECT_FALSE(window->verticalDivider()->isVisible());
    const int h = program.view().layoutHeight;
    drag(window->horizontalDivider(), {100, 4}, {0, int(0.6 * h) - writing->y()});
    EXPECT_TRUE(writing->isVisible());
    EXPECT_EQ(writing->y(), int(0.6 * h));
    EXPECT_EQ(writing->height(), h - 32 - int(0.6 * h));
    drag(window->horizontalDivider(), {100, 4}, {0, int(0.9 * h) - writing->y()});
    EXPECT_FALSE(writing->isVisible());
}

TEST_F(Frame, TopToolbarMovesOnlyAWindowNarrowerThanTheScreen)
{
    start({u"RunMaximised=False"_s});
    const QPoint before = window->pos();
    drag(window->maxToolbar(), {380, 42}, {30, 20});
    EXPECT_EQ(window->pos(), before + QPoint(30, 20));

    window.reset();
    start({u"RunMaximised=True"_s});
    const QPoint full = window->pos();
    drag(window->maxToolbar(), {380, 42}, {30, 20});
    EXPECT_EQ(window->pos(), full);
}

} // namespace
