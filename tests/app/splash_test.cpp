// The start screen as a pupil meets it: the introduction videos, the five
// choices, the exit button and what the pointer tells it.
#include "app/mainwindow.h"
#include "app/picturebutton.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "view/page.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/fixtures.h"
#include "tests/support/mapcontents.h"
#include "tests/support/typing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using app::Splash;
using Choice = app::artwork::StartChoice;

namespace {

// Each test writes its own settings, starts the program with its main window, and works the start
// screen through the QPointer splash.
class StartScreen : public testing::Test
{
protected:
    // VidsLocation is always added after the test's own lines. Both the main window and the start
    // screen must be exposed before a test uses them.
    void start(const QStringList &settings = {})
    {
        QStringList lines = settings;
        lines << u"VidsLocation="_s + videos();
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), lines));
        window = app::startUp(program, QString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        splash = window->splash();
        ASSERT_TRUE(splash);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
    }
    // The start screen goes away when it closes.
    bool closed()
    {
        // Runs pending deleteLater calls, so a deleted start screen has cleared the QPointer by
        // the time it is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !splash;
    }
    QString videos() const { return folder.filePath(u"videos"_s); }
    // Copies the intro.webm fixture as 1.webm up to count.webm into videos/intro.
    void addIntroVideos(int count)
    {
        ASSERT_TRUE(QDir().mkpath(videos() + u"/intro"_s));
        for (int n = 1; n <= count; ++n)
            ASSERT_TRUE(QFile::copy(testsupport::fixturePath(u"intro.webm"_s),
                                    videos() + u"/intro/%1.webm"_s.arg(n)));
    }
    void click(Choice choice) { QTest::mouseClick(splash->choiceButton(choice), Qt::LeftButton); }
    // Pointer moves with no button held, from one place to the next.
    void hover(QWidget *over, const QList<QPoint> &places)
    {
        // Each move is sent straight to the widget with no button held, its global place mapped
        // from the widget.
        for (const QPoint at : places) {
            QMouseEvent move(QEvent::MouseMove, at, over->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(over, &move);
        }
    }

    // The program is built after the folder whose path it takes. splash is a QPointer, so it
    // becomes null once the start screen is deleted.
    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    QPointer<Splash> splash;
};

TEST_F(StartScreen, WithoutIntroductionFolderOnlyTheChoices)
{
    start();
    EXPECT_EQ(splash->objectName(), u"splashNew");
    // A frameless, modal 640 by 480 screen, centred on the main window's screen.
    EXPECT_EQ(splash->size(), QSize(640, 480));
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash->isModal());
    EXPECT_EQ(splash->geometry().center(), window->screen()->geometry().center());

    // With no intro folder there is no player, neither video button shows, and the video timer
    // never starts.
    EXPECT_FALSE(splash->player());
    EXPECT_FALSE(splash->playButton()->isVisible());
    EXPECT_FALSE(splash->stopButton()->isVisible());
    EXPECT_FALSE(splash->videoTimer().isActive());
    EXPECT_TRUE(splash->noVideo());

    EXPECT_EQ(splash->versionCaption()->text(), u"version "_s + app::Program::version());
    EXPECT_EQ(splash->versionCaption()->pos(), QPoint(12, 408));
    // The five choices are stacked at x 424, 68 pixels apart: y is 72, 140, 208, 276 and 344, and
    // each button is 201 by 57.
    const QList<std::pair<Choice, QPoint>> places = {{Choice::NewMap, {424, 72}},     {Choice::Template, {424, 140}},
                                                     {Choice::OpenMap, {424, 208}},   {Choice::Share, {424, 276}},
                                                     {Choice::HelpVideos, {424, 344}}};
    for (const auto &[choice, at] : places) {
        EXPECT_EQ(splash->choiceButton(choice)->geometry(), QRect(at, QSize(201, 57)));
        EXPECT_TRUE(splash->choiceButton(choice)->isVisible());
    }
    EXPECT_EQ(splash->choiceButton(Choice::Share)->toolTip(),
              u"No shared folder has been set in the Teacher Options"_s);
    EXPECT_EQ(splash->exitButton()->pos(), QPoint(592, 12));
}

TEST_F(StartScreen, ShareNeedsAFolderThatExists)
{
    // A folder that is set but missing still counts as none.
    start({u"rootSharedFolder="_s + folder.filePath(u"nowhere"_s)});
    // The tooltip only tells of an unset folder; a set but missing one has none, yet choosing
    // Share is still refused.
    EXPECT_TRUE(splash->choiceButton(Choice::Share)->toolTip().isEmpty());

    QString shown;
    bool splashHidden = false;
    // Answers the message with OK, reading its text and whether the start screen was hidden while
    // it showed.
    const auto watcher = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &dialog) {
        shown = dialog.findChild<QLabel *>(u"infoCap"_s)->text();
        splashHidden = !splash->isVisible();
    });
    click(Choice::Share);
    EXPECT_TRUE(splashHidden);
    EXPECT_EQ(shown, u"You need to set a suitable shared folder from the teacher options to use this feature."_s);
    // and the pupil is back at the start screen
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->isModal());
}

TEST_F(StartScreen, NewMapStartsTypingInTheMiddleOfAnEmptyPage)
{
    // the map of the last run comes back first
    const QString data = folder.filePath(u"data"_s);
    // A first map, "old", is saved and the start screen is shown again, so NewMap has something to
    // replace.
    start();
    splash->close();
    testsupport::typeIdea(program.document(), {40, 40}, u"old"_s);
    ASSERT_TRUE(program.saveMapFile(folder.filePath(u"old.mlm"_s), 255));
    window->showSplash();
    splash = window->splash();
    // Polling is wanted beforehand, so the checks below show NewMap turning it off.
    program.pollSchedule().setWanted(true);

    click(Choice::NewMap);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(program.access().sharedMode);
    EXPECT_FALSE(program.pollSchedule().wanted());
    EXPECT_FALSE(program.pollSchedule().timer().isActive());
    EXPECT_EQ(program.workingFolder().path, data);
    EXPECT_EQ(program.ideas().numideas(), 1);
    EXPECT_TRUE(program.document().editing().typing.open);
    const QSize page = program.view().pageSize;
    // The new map's one idea sits at the centre of the page: on an 800 by 600 page that would be
    // (400, 300).
    EXPECT_EQ(program.ideas().ideaCentre(1), QPoint(page.width() / 2, page.height() / 2));
    EXPECT_TRUE(QDir(data).entryList({u"n*.txt"_s}, QDir::Files).isEmpty());
}

// The map a run left in the data folder (a crash, say) is in no file: the
// start screen's new and share choices offer "Save?" before they replace it.
class RestoredMap : public StartScreen, public testing::WithParamInterface<Choice> {};

TEST_P(RestoredMap, IsOfferedSaveBeforeTheChoiceReplacesIt)
{
    const QString saves = folder.filePath(u"saves"_s);
    const QString shared = folder.filePath(u"shared"_s);
    ASSERT_TRUE(QDir().mkpath(saves));
    ASSERT_TRUE(QDir().mkpath(shared));
    const QStringList settings = {u"SaveDir="_s + saves, u"rootSharedFolder="_s + shared};
    // Written before either program starts, so both the first run and start() read these folders.
    ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), settings));
    {
        app::Program first(folder.path());
        const auto firstWindow = app::startUp(first, QString());
        testsupport::typeIdea(first.document(), {200, 200}, u"rain"_s);
    }
    start(settings);
    EXPECT_TRUE(program.workingFolder().mapChanged);

    // "No" keeps it as unsaved.mlm; the "Share" dialog is then left with No
    QStringList asked;
    testsupport::DialogWatcher told;
    testsupport::DialogWatcher shareDialog;
    // Each answer arms the watcher for the next dialog, so the dialogs are answered in turn: No to
    // "Save?", OK to the message, then No to the share dialog. The later watchers are kept in the
    // test's own variables, so they stay after the callback that arms them returns.
    const auto saveQuestion = testsupport::answerNextDialog(u"cancel_but"_s, [&](QWidget &save) {
        asked << save.objectName();
        told = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &info) {
            asked << info.findChild<QLabel *>(u"infoCap"_s)->text();
            shareDialog = testsupport::answerNextDialog(u"cancel_but"_s, [&](QWidget &share) {
                asked << share.objectName();
            });
        });
    });
    click(GetParam());
    const QStringList expected = {u"SaveOffer"_s, u"Your map was kept as unsaved.mlm in "_s + saves + u"."_s};
    if (GetParam() == Choice::Share) {
        // The share dialog comes after the message, so the test waits until all three dialogs have
        // been recorded.
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.size() == 3; }));
    }
    // Only the first two are compared, because NewMap shows no share dialog.
    EXPECT_EQ(asked.mid(0, 2), expected);
    EXPECT_EQ(testsupport::ideasInMapFile(saves + u"/unsaved.mlm"_s), QStringList({u"rain"_s}));
    // the new map's first idea waits for its text; the share dialog left
    // the map as it was
    const QStringList after = GetParam() == Choice::NewMap ? QStringList({QString()}) : QStringList({u"rain"_s});
    EXPECT_EQ(testsupport::ideaTexts(program), after);
}

INSTANTIATE_TEST_SUITE_P(Choices, RestoredMap, testing::Values(Choice::NewMap, Choice::Share));

TEST_F(StartScreen, OpenChoiceBringsAMapBack)
{
    start();
    splash->close();
    testsupport::typeIdea(program.document(), {100, 100}, u"volcano"_s);
    const QString map = folder.filePath(u"volcano.mlm"_s);
    program.saveMapFile(map, 255);
    program.newMap();
    window->showSplash();
    splash = window->splash();

    // Picks the saved map in the standard file dialog that OpenMap shows.
    const auto watcher = testsupport::chooseInNextFileDialog(map);
    click(Choice::OpenMap);
    EXPECT_TRUE(closed());
    ASSERT_EQ(program.ideas().numideas(), 1);
    EXPECT_EQ(program.ideas().idea(1)->frame.text(), u"volcano");
    // The page takes on the colour saved with the map.
    EXPECT_EQ(window->paper()->palette().color(QPalette::Window), QColor(Qt::red));
}

TEST_F(StartScreen, OpenChoiceUsesTheSimpleDialogWhenTheSettingsAskForIt)
{
    const QString saves = folder.filePath(u"saves"_s);
    ASSERT_TRUE(QDir().mkpath(saves));
    start({u"UseStandardFileDiBoxes=False"_s, u"SaveDir="_s + saves});
    splash->close();
    testsupport::typeIdea(program.document(), {100, 100}, u"volcano"_s);
    program.saveMapFile(saves + u"/volcano.mlm"_s, 255);
    program.newMap();
    window->showSplash();
    splash = window->splash();

    // the pupil picks the first map of the list and answers "Yes"
    QString picked;
    const auto watcher = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &dialog) {
        EXPECT_EQ(dialog.objectName(), u"fileform");
        QWidget *list = dialog.findChild<QWidget *>(u"fileList"_s);
        // Clicking near the top of the list picks its first row, which fills the name box before
        // "Yes" is pressed.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(100, 10));
        picked = dialog.findChild<QLineEdit *>(u"filename_box"_s)->text();
    });
    click(Choice::OpenMap);
    // The name box shows the map without its ".mlm".
    EXPECT_EQ(picked, u"volcano");
    ASSERT_EQ(program.ideas().numideas(), 1);
    EXPECT_EQ(program.ideas().idea(1)->frame.text(), u"volcano");
    EXPECT_EQ(window->paper()->palette().color(QPalette::Window), QColor(Qt::red));
}

TEST_F(StartScreen, HelpVideosStartTheViewerOrSaySorry)
{
    start();
    QString shown;
    {
        // Scoped, so this watcher is gone before the second help choice below.
        const auto watcher = testsupport::answerNextDialog(
            u"ok_but"_s, [&](QWidget &dialog) { shown = dialog.findChild<QLabel *>(u"infoCap"_s)->text(); });
        click(Choice::HelpVideos);
    }
    EXPECT_EQ(shown, u"Sorry. The help videos cannot be found."_s);
    // Even after the sorry message, the start screen closes.
    EXPECT_TRUE(closed());

    // a viewer beside the videos is started there, with no arguments
    ASSERT_TRUE(QDir().mkpath(videos()));
    // A script named clipdeck in the videos folder writes its argument count to "started" in the
    // folder it runs in.
    const QString viewer = videos() + u"/clipdeck"_s;
    QFile script(viewer);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"$#\" > started\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    window->showSplash();
    splash = window->splash();
    shown.clear();
    const auto watcher = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &) { shown = u"asked"_s; });
    click(Choice::HelpVideos);
    const QString started = videos() + u"/started"_s;
    // Waits up to five seconds for the script to write its file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile(started).size() > 0; }, 5000));
    // "0" means the viewer was started with no arguments.
    EXPECT_EQ(common::readTextFileLines(started).value_or(QStringList()), QStringList({u"0"_s}));
    // No dialog was shown this time.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(StartScreen, ExitButtonLeavesTheRestoredMap)
{
    start();
    QSignalSpy ended(window.get(), &app::MainWindow::programEnded);
    QTest::mouseClick(splash->exitButton(), Qt::LeftButton);
    EXPECT_TRUE(closed());
    // The exit button only closes the start screen: programEnded is never emitted and the main
    // window stays.
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(window->isVisible());

    // the New button offers the start screen again
    QTest::mouseClick(window->findChild<QWidget *>(u"newBut"_s), Qt::LeftButton);
    ASSERT_TRUE(window->splash());
    EXPECT_TRUE(window->splash()->isVisible());
}

TEST_F(StartScreen, AMovingMouseHoversAPenThatOnlyTouchesDoesNot)
{
    start();
    // A pen lands on a button and lifts, then lands on another. (The new
    // map choice: each touch chooses, and it asks nothing.)
    QWidget *button = splash->choiceButton(Choice::NewMap);
    // The release comes at another place with no move between, then the pointer shows up at a
    // third place before the second press.
    hover(button, {{20, 20}});
    QTest::mousePress(button, Qt::LeftButton, {}, {20, 20});
    QTest::mouseRelease(button, Qt::LeftButton, {}, {150, 20});
    hover(button, {{150, 30}});
    QTest::mousePress(button, Qt::LeftButton, {}, {150, 30});
    QTest::mouseRelease(button, Qt::LeftButton, {}, {150, 30});
    ASSERT_TRUE(splash);
    EXPECT_TRUE(program.view().noHoverInput);

    // A mouse moving over the picture at the top.
    hover(splash->findChild<QWidget *>(u"titlePic"_s), {{100, 20}, {104, 22}});
    EXPECT_FALSE(program.view().noHoverInput);
}

TEST_F(StartScreen, IntroductionVideosPlayOneAfterAnother)
{
    addIntroVideos(3);
    start();
    ASSERT_TRUE(splash->player());
    EXPECT_TRUE(splash->stopButton()->isVisible());
    EXPECT_FALSE(splash->playButton()->isVisible());
    EXPECT_TRUE(splash->playerView()->isVisible());
    EXPECT_EQ(splash->stopButton()->toolTip(), u"Play introduction video"_s);

    // The movie the player has at each tick of the video timer.
    QStringList played;
    bool pictureWithFirstOnly = true;
    // On each tick of the video timer this records the movie whenever it changes. It also notes
    // any tick where the intro picture shows while the video is not the first, or hides while it
    // is the first.
    QObject::connect(&splash->videoTimer(), &QTimer::timeout, [&] {
        if (!splash)
            return;
        const QString movie = QFileInfo(splash->player()->movie()).fileName();
        if (!movie.isEmpty() && (played.isEmpty() || played.last() != movie))
            played << movie;
        if (splash->introPicture()->isVisible() != (splash->currentVideo() == 1))
            pictureWithFirstOnly = false;
    });
    // Waits up to 15 seconds for the third video to finish.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return splash->currentVideo() == 3 && !splash->player()->isPlaying(); }, 15000));
    // Three more ticks show that the player does not move past the last video.
    QTest::qWait(3 * Splash::kVideoTickMs);
    EXPECT_EQ(played, QStringList({u"1.webm"_s, u"2.webm"_s, u"3.webm"_s}));
    EXPECT_TRUE(pictureWithFirstOnly);
    // after the last the player stays on it
    EXPECT_EQ(QFileInfo(splash->player()->movie()).fileName(), u"3.webm");

    // Stop, then play again.
    QTest::mouseClick(splash->stopButton(), Qt::LeftButton);
    EXPECT_TRUE(splash->noVideo());
    EXPECT_FALSE(splash->videoTimer().isActive());
    EXPECT_TRUE(splash->playButton()->isVisible());
    EXPECT_FALSE(splash->stopButton()->isVisible());
    QTest::mouseClick(splash->playButton(), Qt::LeftButton);
    EXPECT_FALSE(splash->noVideo());
    EXPECT_TRUE(splash->videoTimer().isActive());
    EXPECT_TRUE(splash->stopButton()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash->player()->isPlaying(); }, 5000));

    // A choice stops the video first.
    bool stoppedBeforeChoice = false;
    // Reads the player and timer at the moment the choice is signalled, before the start screen
    // goes.
    QObject::connect(splash, &Splash::chosen, [&] {
        stoppedBeforeChoice = splash->noVideo() && !splash->player()->isPlaying() && !splash->videoTimer().isActive();
    });
    // Template asks a question; it is answered with No so the test ends at the start screen's
    // close.
    const auto declined = testsupport::answerNextDialog(u"cancel_but"_s);
    click(Choice::Template);
    EXPECT_TRUE(stoppedBeforeChoice);
    EXPECT_TRUE(closed());
}

} // namespace
