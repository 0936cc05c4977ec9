// The "Connect" menu's programs and the compact window beside them, driven
// as a pupil drives them. The tests draw offscreen, where no other program
// can be typed into: the menu says so, and the window's own behaviour is
// driven through the connection as the desktop would start it.
#include "app/mainwindow.h"

#include "app/compactframe.h"
#include "app/connecting.h"
#include "app/connectmenu.h"
#include "app/layout.h"
#include "app/optionsform.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "view/page.h"
#include "writing/writingwindow.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/typing.h"
#include "tests/app/startwindow.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::answerNextDialog;

namespace {

// Fixture for the connection tests: each test calls start, with optional settings lines, before it
// touches the window, connecting or menu; until then all three are null.
class Connecting : public testing::Test
{
protected:
    // A fatal failure inside startWindow makes start return before the two pointers are read, so
    // they stay null and the test goes on without them.
    void start(const QStringList &settings = {})
    {
        ASSERT_NO_FATAL_FAILURE(testsupport::startWindow(program, window, settings));
        connecting = window->connecting();
        menu = window->connectMenu();
    }
    void clickConnectButton() { QTest::mouseClick(window->connectButton(), Qt::LeftButton); }
    // The answer is registered before act runs, so the dialog that act opens is closed with its
    // ok_but button once its infoCap text is copied; if act opens no dialog the result is empty.
    QString shownInfo(const std::function<void()> &act)
    {
        QString shown;
        const auto watcher = answerNextDialog(u"ok_but"_s, [&](QWidget &dialog) {
            shown = dialog.findChild<QLabel *>(u"infoCap"_s)->text();
        });
        act();
        return shown;
    }
    int ideaCount() const { return program.ideas().numideas(); }

    // The folder must be declared before program: members are built in declaration order, and
    // program takes folder.path() as it is built.
    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    app::Connecting *connecting = nullptr;
    app::ConnectMenu *menu = nullptr;
};

TEST_F(Connecting, MenuNamesTheProgramsAndSaysWhyItCannotReachThemHere)
{
    // An empty file is enough to make leafpress count as present. The storypress path of the
    // second setting does not exist, and the test expects it greyed.
    const QString leafpress = folder.filePath(u"bin/leafpress.run"_s);
    QDir().mkpath(folder.filePath(u"bin"_s));
    QFile(leafpress).open(QIODevice::WriteOnly);
    start({u"appPath2shell2="_s + leafpress, u"appPath2shell3=/nowhere/storypress"_s});
    clickConnectButton();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->entryCaption(app::ConnectMenu::HeadingEntry), u"Start a new file in:"_s);
    EXPECT_EQ(menu->entryCaption(app::ConnectMenu::ProgramEntry2), u"leafpress"_s);
    EXPECT_FALSE(menu->entryGreyed(app::ConnectMenu::ProgramEntry2));
    EXPECT_EQ(menu->entryCaption(app::ConnectMenu::ProgramEntry3), u"storypress"_s);
    EXPECT_TRUE(menu->entryGreyed(app::ConnectMenu::ProgramEntry3));
    EXPECT_EQ(menu->entryCaption(app::ConnectMenu::NextProgramEntry), u"My next program..."_s);
    // The entries are above the exports, in the menu's order.
    EXPECT_LT(menu->entryRect(app::ConnectMenu::NextProgramEntry).top(), menu->entryRect(app::ConnectMenu::ExportEntry).top());
    EXPECT_LT(menu->entryRect(app::ConnectMenu::ProgramEntry3).top(), menu->entryRect(app::ConnectMenu::NextProgramEntry).top());

    // Offscreen there is no X11 desktop: the entries are disabled, and a
    // click on one starts no wait.
    for (const int entry : {1, 2, 3, 4})
        EXPECT_FALSE(menu->entryEnabled(entry)) << entry;
    // The click lands on a disabled entry, so neither the connected mode nor the link's wait may
    // start.
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->entryRect(app::ConnectMenu::NextProgramEntry).center());
    EXPECT_FALSE(program.view().connectedMode);
    EXPECT_FALSE(connecting->link().waiting());

    // A program that is not there is named in quotes.
    EXPECT_EQ(shownInfo([&] { connecting->startProgramEntry(app::ConnectMenu::ProgramEntry3); }),
              u"\"storypress\" cannot be found.\n\n(This can be set in the Teacher Options)"_s);
    EXPECT_FALSE(program.view().connectedMode);
}

TEST_F(Connecting, CompactWindowSendsOnlyAndTheMaximiseButtonBringsTheWholeWindowBack)
{
    // The test expects a setting of 15 to leave an opacity of 217 out of 255, that is 85 percent
    // (216.75 rounded).
    start({u"TransparencyWhenConnected=15"_s});
    testsupport::typeIdea(program.document(), {200, 150}, u"sun"_s);
    testsupport::typeIdea(program.document(), {450, 150}, u"moon"_s);
    const int ideas = ideaCount();
    ASSERT_EQ(ideas, 2);
    // The idea count, selection and full geometry are taken now, to show later that the compact
    // window changed none of them and that maximising restores the geometry.
    const int selected = program.document().editing().numsel();
    const QRect full = window->geometry();

    connecting->connectToRunning(u"notes.txt - Mousepad"_s);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(program.view().connectedMode);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(qRound(window->windowOpacity() * 255), 217);
    // The compact rectangle is kept in twips, 15 to a pixel, so a stored width of 6000 gives a
    // 400-pixel window.
    const QRect twips = program.view().connectedWindowRect;
    EXPECT_EQ(window->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    app::TitleBar *bar = connecting->titleBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->caption()->text(), u"mindloom > notes.txt - Mousepad"_s);
    EXPECT_FALSE(window->maxToolbar()->isVisible());
    EXPECT_FALSE(window->paper()->binShown());
    // The page fills the frame of edge strips.
    const int w = window->width();
    const int h = window->height();
    // Edge strips are 6 pixels thick and the title bar 28 pixels tall, so the page starts at (6,
    // 28) and is 12 narrower and 34 shorter than the window.
    EXPECT_EQ(window->paper()->geometry(), QRect(6, 28, w - 12, h - 28 - 6));
    EXPECT_TRUE(connecting->edgeStrip(app::Strip::BottomLeft)->isVisible());
    // The bottom-left strip is only the 6 by 6 corner below the left strip.
    EXPECT_EQ(connecting->edgeStrip(app::Strip::BottomLeft)->geometry(), QRect(0, h - 6, 6, 6));

    // A press on the bare page makes no idea, and keys edit nothing.
    QTest::mouseClick(window->paper(), Qt::LeftButton, Qt::NoModifier, {300, 100});
    QTest::keyClick(window->paper(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(ideaCount(), ideas);
    EXPECT_EQ(program.document().editing().numsel(), selected);

    // The pupil sizes the compact window by its bottom edge.
    app::EdgeStrip *bottom = connecting->edgeStrip(app::Strip::Bottom);
    // A 40-pixel drag down the bottom strip grows the window by 40 and the page by the same
    // amount, because the title bar and edge strips keep their sizes.
    QTest::mousePress(bottom, Qt::LeftButton, Qt::NoModifier, {10, 3});
    QTest::mouseMove(bottom, {10, 3 + 40});
    QTest::mouseRelease(bottom, Qt::LeftButton, Qt::NoModifier, {10, 3 + 40});
    EXPECT_EQ(window->height(), h + 40);
    EXPECT_EQ(window->paper()->height(), h + 40 - 28 - 6);
    const QRect compact = window->geometry();

    // Maximising leaves connected mode, drops the stay-on-top flag and full transparency, and
    // hides the title bar and strips.
    QTest::mouseClick(bar->maximiseButton(), Qt::LeftButton);
    EXPECT_FALSE(program.view().connectedMode);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->windowOpacity(), 1.0);
    EXPECT_TRUE(window->maxToolbar()->isVisible());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(connecting->edgeStrip(app::Strip::Left)->isVisible());
    EXPECT_EQ(window->geometry(), full);
    // The compact place is kept for the next connection.
    EXPECT_EQ(program.view().connectedWindowRect,
              QRect(compact.x() * 15, compact.y() * 15, compact.width() * 15, compact.height() * 15));

    // The "Connect" button offers the program again first.
    clickConnectButton();
    // After a connection the button shows the reconnect menu instead of the full one; its entry 1
    // hands over to the full menu and hides itself.
    app::ConnectMenu *again = connecting->reconnectMenu();
    ASSERT_TRUE(again->isVisible());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(again->entryCaption(0), u"notes.txt - Mousepad"_s);
    EXPECT_EQ(again->entryCaption(1), u"New connection..."_s);
    QTest::mouseClick(again, Qt::LeftButton, Qt::NoModifier, again->entryRect(1).center());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(again->isVisible());

    clickConnectButton();
    ASSERT_TRUE(again->isVisible());
    EXPECT_FALSE(menu->isVisible());
    // Entry 0 connects to the same program again, at the compact geometry kept above.
    QTest::mouseClick(again, Qt::LeftButton, Qt::NoModifier, again->entryRect(0).center());
    EXPECT_TRUE(program.view().connectedMode);
    EXPECT_EQ(window->geometry(), compact);
}

TEST_F(Connecting, TeacherKeysEndTheConnectionFirst)
{
    start();
    connecting->connectToRunning(u"story - Writer"_s);
    ASSERT_TRUE(program.view().connectedMode);
    bool optionsOpened = false;
    // The check inside the callback runs while the options dialog is open, so it proves that the
    // connection ended before the dialog appeared, not after.
    const auto watcher = answerNextDialog(u"cancel_but"_s, [&](QWidget &) {
        optionsOpened = true;
        EXPECT_FALSE(program.view().connectedMode);
    });
    // Ctrl+Shift+O is the teacher-options key; pressed on the page while connected, it must still
    // reach the window.
    QTest::keyClick(window->paper(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(optionsOpened);
    EXPECT_FALSE(program.view().connectedMode);
    EXPECT_TRUE(window->maxToolbar()->isVisible());
}

TEST_F(Connecting, TryToFindChangesTheProgramAtOnceEvenWhenCancelled)
{
    start({u"appPath2shell2=/somewhere/leafpress"_s});
    // Inside the dialog, pressing find must at once write the found path, empty here, both into
    // the line edit and into the settings, before the dialog is cancelled.
    const auto watcher = answerNextDialog(u"cancel_but"_s, [&](QWidget &options) {
        auto *find = options.findChild<QPushButton *>(u"find2pubBut"_s);
        ASSERT_TRUE(find);
        QTest::mouseClick(find, Qt::LeftButton);
        EXPECT_EQ(options.findChild<QLineEdit *>(u"AppTxt2"_s)->text(), program.settings().appPath2shell[1]);
    });
    window->openTeacherOptions();
    // Nothing called leafpress lies under /opt here.
    EXPECT_EQ(program.settings().appPath2shell[1], QString());
}

} // namespace
