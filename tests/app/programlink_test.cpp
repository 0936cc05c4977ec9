// Waiting for another program's window, and typing ideas into it.
#include "app/programlink.h"

#include "app/browserplacer.h"

#include "view/viewstate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(WaitingForAProgram, TakesTheNewWindowThatSortsLast)
{
    struct Case {
        const char *what;
        QStringList previous;
        QStringList now;
        std::optional<QString> found;
        // What the wait remembers for its next tick.
        QStringList previousAfter;
    };
    const Case cases[] = {
        {"nothing new", {u"a"_s, u"b"_s}, {u"a"_s, u"b"_s}, std::nullopt, {u"a"_s, u"b"_s}},
        {"a program closed: forgotten", {u"a"_s, u"b"_s}, {u"b"_s}, std::nullopt, {u"b"_s}},
        {"one closed, one opened", {u"a"_s, u"b"_s}, {u"b"_s, u"c"_s}, std::nullopt, {u"b"_s, u"c"_s}},
        {"one new", {u"a"_s, u"c"_s}, {u"a"_s, u"b"_s, u"c"_s}, u"b"_s, {u"a"_s, u"c"_s}},
        {"two new in one tick", {u"b"_s}, {u"a"_s, u"b"_s, u"d"_s}, u"d"_s, {u"b"_s}},
        {"a second window of the same title", {u"a"_s}, {u"a"_s, u"a"_s}, u"a"_s, {u"a"_s}},
        {"the first program of all", {}, {u"a"_s}, u"a"_s, {}},
    };
    for (const Case &c : cases) {
        QStringList previous = c.previous;
        EXPECT_EQ(app::newProgramTitle(previous, c.now), c.found) << c.what;
        EXPECT_EQ(previous, c.previousAfter) << c.what;
    }
}

TEST(CompactWindow, OpacityFollowsTheTransparencySetting)
{
    const std::pair<int, int> cases[] = {{15, 217}, {0, 255}, {-5, 255}, {100, 0}, {50, 128}, {25, 191}};
    for (const auto &[transparency, opacity] : cases)
        EXPECT_EQ(app::compactOpacity(transparency), opacity) << transparency;
}

// A desktop whose windows the test sets, and which records every call.
class FakeDesktop : public platform::Desktop
{
public:
    platform::DesktopAccess access() const override { return platform::DesktopAccess::Works; }
    QList<platform::DesktopWindow> programWindows() override { return windows; }
    bool activate(quint64 window) override
    {
        calls.append(u"activate %1"_s.arg(window));
        return true;
    }
    quint64 activeWindow() override { return active; }
    bool typeText(const QString &text) override
    {
        calls.append(u"type "_s + text);
        return true;
    }
    bool pressKeys(const QString &keys) override
    {
        calls.append(u"keys "_s + keys);
        return true;
    }
    bool maximise(quint64 window) override
    {
        calls.append(u"maximise %1"_s.arg(window));
        return true;
    }
    bool placeWindow(quint64 window, const QRect &frame) override
    {
        calls.append(u"place %1 at %2,%3 %4x%5"_s.arg(window).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(
            frame.height()));
        return true;
    }
    bool putPictureOnClipboard(const QImage &picture) override
    {
        calls.append(u"clipboard %1x%2"_s.arg(picture.width()).arg(picture.height()));
        return true;
    }

    QList<platform::DesktopWindow> windows;
    quint64 active = 0;
    QStringList calls;
};

class Linking : public testing::Test
{
protected:
    FakeDesktop desktop;
    view::ViewState view;
    app::ProgramLink link{desktop, view};
};

TEST_F(Linking, WaitCountsItsDotsAndConnectsToTheNewWindow)
{
    desktop.windows = {{1, u"Terminal"_s}, {2, u"mindloom"_s}};
    QSignalSpy compact(&link, &app::ProgramLink::compactWanted);
    link.waitForNewProgram(true);
    EXPECT_TRUE(view.connectedMode);
    EXPECT_EQ(compact.size(), 1);
    EXPECT_TRUE(link.waiting());
    EXPECT_EQ(link.waitTimer().interval(), 1024);
    for (int dots = 1; dots <= 8; ++dots) {
        link.tick();
        EXPECT_EQ(link.caption(), u"mindloom - waiting"_s + QString(dots, u'.'));
    }
    link.tick();
    EXPECT_EQ(link.caption(), u"mindloom - waiting."_s);
    desktop.windows.append({7, u"notes.txt - Mousepad"_s});
    link.tick();
    EXPECT_FALSE(link.waiting());
    EXPECT_EQ(view.sendTarget, u"notes.txt - Mousepad"_s);
    EXPECT_EQ(link.caption(), u"mindloom > notes.txt - Mousepad"_s);
    // The entry asked for a maximised window.
    EXPECT_EQ(desktop.calls, QStringList{u"maximise 7"_s});
    // Disconnecting remembers the program.
    link.disconnect();
    EXPECT_FALSE(view.connectedMode);
    EXPECT_EQ(link.rememberedProgram(), u"notes.txt - Mousepad"_s);
}

TEST_F(Linking, TypesIdeasIntoTheTargetEvenAfterItMarksItsTitle)
{
    desktop.windows = {{3, u"Terminal"_s}, {4, u"notes.txt - Mousepad"_s}};
    link.connectToRunning(u"notes.txt - Mousepad"_s);
    EXPECT_TRUE(view.connectedMode);
    EXPECT_EQ(link.sendText(u"(big) dog"_s), app::ProgramLink::Sent::Typed);
    // A changed file: the editor marks its title.
    desktop.windows[1].title = u"*notes.txt - Mousepad"_s;
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    EXPECT_EQ(link.sendPicture(picture, u"sun"_s), app::ProgramLink::Sent::Typed);
    EXPECT_EQ(desktop.calls, (QStringList{u"activate 4"_s, u"type big dog "_s, u"activate 4"_s, u"clipboard 30x20"_s,
                                          u"keys ctrl+v"_s, u"keys Right"_s, u"type  sun "_s}));
}

TEST_F(Linking, NothingIsTypedOnceTheTargetHasClosed)
{
    desktop.windows = {{3, u"Terminal"_s}, {4, u"notes.txt - Mousepad"_s}};
    link.connectToRunning(u"notes.txt - Mousepad"_s);
    desktop.windows.removeLast();
    EXPECT_EQ(link.sendText(u"my secret"_s), app::ProgramLink::Sent::TargetGone);
    QImage picture(8, 8, QImage::Format_RGB32);
    EXPECT_EQ(link.sendPicture(picture, u"sun"_s), app::ProgramLink::Sent::TargetGone);
    // Not a key into the terminal that now has the focus.
    EXPECT_TRUE(desktop.calls.isEmpty());
    // The writing window is no program to type into.
    view.sendTarget = u"internal"_s;
    EXPECT_EQ(link.sendText(u"sun"_s), app::ProgramLink::Sent::NotSent);
    EXPECT_TRUE(desktop.calls.isEmpty());
}

// The browser is the first program window that was not there before it was
// started; it goes where it is asked to, once, and the ticks stop.
TEST(PlacingTheBrowser, MovesTheFirstNewWindowOnceItShows)
{
    FakeDesktop desktop;
    desktop.windows = {{5, u"Terminal"_s}, {9, u"Notes - Editor"_s}};
    app::BrowserPlacer placer(desktop);
    placer.noteWindowsBefore();
    QRect place(640, 0, 640, 768);
    placer.start([&place] { return place; });
    EXPECT_EQ(placer.timer().interval(), 1000);
    EXPECT_TRUE(placer.placing());
    placer.tick();
    placer.tick();
    EXPECT_TRUE(desktop.calls.isEmpty());
    EXPECT_TRUE(placer.placing());

    // Ours and the editor's second window do not count: the browser's
    // window came first of the new ones.
    desktop.windows = {{5, u"Terminal"_s}, {3, u"mindloom"_s}, {9, u"Notes - Editor"_s}, {12, u"Trees - Chromium"_s},
                       {14, u"Untitled - Editor"_s}};
    place = QRect(683, 0, 683, 700);
    QSignalSpy placed(&placer, &app::BrowserPlacer::placed);
    placer.tick();
    EXPECT_EQ(desktop.calls, QStringList{u"place 12 at 683,0 683x700"_s});
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed.first().first().toULongLong(), 12u);
    EXPECT_FALSE(placer.placing());
    EXPECT_EQ(placer.ticks(), 0);
}

// A browser that was open already shows the page in its own window and
// brings it to the front: that window is the one placed, not one of ours.
TEST(PlacingTheBrowser, ABrowserOpenAlreadyIsPlacedWhenItComesToTheFront)
{
    FakeDesktop desktop;
    desktop.windows = {{5, u"Terminal"_s}, {12, u"Trees - Chromium"_s}, {3, u"mindloom"_s}};
    desktop.active = 3;
    app::BrowserPlacer placer(desktop);
    placer.noteWindowsBefore();
    placer.start([] { return QRect(640, 0, 640, 768); });
    placer.tick();
    EXPECT_TRUE(desktop.calls.isEmpty());
    desktop.active = 12;
    placer.tick();
    EXPECT_EQ(desktop.calls, QStringList{u"place 12 at 640,0 640x768"_s});
    EXPECT_FALSE(placer.placing());
}

// A browser that never shows a window (or none at all) is given up after 31
// ticks, and nothing is moved.
TEST(PlacingTheBrowser, GivesUpAfterThirtyOneTicks)
{
    FakeDesktop desktop;
    desktop.windows = {{5, u"Terminal"_s}};
    app::BrowserPlacer placer(desktop);
    placer.noteWindowsBefore();
    placer.start([] { return QRect(640, 0, 640, 768); });
    for (int tick = 1; tick <= 30; ++tick) {
        placer.tick();
        ASSERT_TRUE(placer.placing()) << tick;
        EXPECT_EQ(placer.ticks(), tick);
    }
    placer.tick();
    EXPECT_FALSE(placer.placing());
    EXPECT_EQ(placer.ticks(), 0);
    EXPECT_TRUE(desktop.calls.isEmpty());
}

} // namespace
