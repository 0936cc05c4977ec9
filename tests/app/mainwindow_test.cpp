/*
 * Runs the whole program: each test builds a Program on a temporary folder, writes settings lines
 * before startUp, and drives the main window through its buttons, keys and dialogs. startUp
 * decides the layout from the settings and the screen. With no map argument it brings back the map
 * left in the working folder; with one it opens that file, refuses a file holding no map, or
 * offers to save what the last run left. Dialogs are answered by watchers registered before the
 * action that opens them. When one dialog leads to another, the next watcher is registered inside
 * the first one's callback and kept in a variable outside it, so it stays alive.
 */
#include "app/mainwindow.h"

#include "app/layout.h"
#include "map/host.h"
#include "view/page.h"

#include "app/picturebutton.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "storage/ziparchive.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/mapcontents.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::answerNextDialog;

namespace {

// folder is declared before program, so the program is built on an existing path. window is
// declared last and so destroyed first, before the program it uses.
class StartUp : public testing::Test
{
protected:
    void writeSettings(const QStringList &lines)
    {
        // The lines go straight into the settings file, so they must be written before start() for
        // startUp to read them.
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), lines));
    }
    // Starts without a map file; the start screen is closed unless the
    // test is about it.
    void start(bool keepSplash = false)
    {
        // An empty argument means no map was named on the command line.
        window = app::startUp(program, QString());
        ASSERT_TRUE(window);
        // Waiting for exposure makes geometry, screen and visibility reflect the real window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->splash());
        if (!keepSplash)
            window->splash()->close();
    }
    QWidget *child(const QString &name) const { return window->findChild<QWidget *>(name); }
    // The available area excludes panels, and it is what the expected layouts are worked out from.
    QRect screenArea() const { return window->screen()->availableGeometry(); }
    bool hasSettingsFile() const { return QFile::exists(program.settingsFilePath()); }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
};

TEST_F(StartUp, WithoutFilesAWhiteFullScreenPage)
{
    start();
    // Without settings the working folder is "data" inside the program folder.
    EXPECT_EQ(program.workingFolder().path, folder.path() + u"/data"_s);
    EXPECT_TRUE(program.view().noHoverInput);
    EXPECT_FALSE(program.access().sharedMode);
    EXPECT_FALSE(program.view().autoPicturesOn);
    EXPECT_EQ(program.view().minIdeaWidth, 58);
    EXPECT_EQ(program.view().tipMaxWidth, 200);

    const QRect area = screenArea();
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(program.view().layoutWidth, area.width());
    EXPECT_EQ(program.view().layoutHeight, area.height());
    EXPECT_EQ(window->paper()->palette().color(QPalette::Window), QColor(Qt::white));
    // The page starts below a 44-pixel top bar and ends above the 32-pixel bottom bar. For an area
    // 740 high, the page is 664 high and the bottom bar sits at y 708.
    EXPECT_EQ(window->paper()->geometry(), QRect(0, 44, area.width(), area.height() - 44 - 32));
    EXPECT_EQ(child(u"Bottombar"_s)->geometry(), QRect(0, area.height() - 32, area.width(), 32));
    // The thin edge lines only show when the window is not maximised.
    EXPECT_FALSE(child(u"LeftThinLine"_s)->isVisible());
    EXPECT_FALSE(child(u"ThinRightLine"_s)->isVisible());
    EXPECT_FALSE(child(u"nameCap"_s)->isVisible());

    app::PictureButton *exit = window->exitButton();
    app::PictureButton *minimise = window->minimiseButton();
    // The exit button sits 4 pixels from the right edge, and minimise sits 3 pixels to its left.
    EXPECT_EQ(exit->x(), area.width() - exit->width() - 4);
    EXPECT_EQ(minimise->x(), exit->x() - minimise->width() - 3);
    QLabel *name = window->progNameCap();
    EXPECT_EQ(name->text(), u"mindloom");
    EXPECT_EQ(name->x(), area.width() - name->width() - 4);

    EXPECT_EQ(program.view().connectedWindowRect, app::connectedWindowRect(window->screen()->size()));

    auto *sizes = window->findChild<QComboBox *>(u"fontSizeDrop"_s);
    QStringList entries;
    for (int i = 0; i < sizes->count(); ++i)
        entries << sizes->itemText(i);
    // These are the font sizes the size list offers.
    EXPECT_EQ(entries, QStringList({u"8"_s, u"10"_s, u"12"_s, u"14"_s, u"18"_s, u"24"_s, u"28"_s, u"32"_s}));
    // nothing is written until the pupil leaves
    EXPECT_FALSE(hasSettingsFile());
}

TEST_F(StartUp, HalfScreenWindowWithPageEdges)
{
    writeSettings({u"RunMaximised=False"_s, u"defaultPageColour=65535"_s});
    start();
    const QRect area = screenArea();
    // The window is half the area wide and the area's height less the bottom bar. On an area of
    // 1366 by 740, that is 683 by 708.
    const int w = qRound(area.width() / 2.0);
    const int h = area.height() - 32;
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window->geometry(), QRect(area.topLeft(), QSize(w, h)));
    EXPECT_EQ(program.view().layoutWidth, w);
    QWidget *left = child(u"LeftThinLine"_s);
    QWidget *right = child(u"ThinRightLine"_s);
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    // The edge lines are 1 pixel wide, at x 0 and w-1, and as tall as the page. For h = 708 that
    // is 632.
    EXPECT_EQ(right->geometry(), QRect(w - 1, 0, 1, h - 44 - 32));
    EXPECT_EQ(left->geometry(), QRect(0, 0, 1, h - 44 - 32));
    // 65535 is red and green: yellow
    EXPECT_EQ(window->paper()->palette().color(QPalette::Window), QColor(255, 255, 0));
}

TEST_F(StartUp, TheLastMapComesBackFromTheWorkingFolder)
{
    {
        // a first run writes two linked ideas and is ended without a word
        app::Program first(folder.path());
        // This first run ends when the scope closes, without exit or save, leaving its map in the
        // shared working folder for start() below.
        const auto firstWindow = app::startUp(first, QString());
        for (const auto &[x, text] : {std::pair{200.0, u"rain"_s}, std::pair{300.0, u"cloud"_s}}) {
            first.document().createIdea({x, 200});
            first.document().commitTyping(text);
        }
        // The two ideas typed in this run end up joined by one link.
        ASSERT_EQ(first.links().numlinks(), 1);
    }
    start();
    const map::Ideas &ideas = program.ideas();
    // Both ideas and their link must come back from the working folder.
    ASSERT_EQ(ideas.numideas(), 2);
    // read back in the order of their names, which are random
    QStringList texts = {ideas.idea(1)->frame.text(), ideas.idea(2)->frame.text()};
    texts.sort();
    EXPECT_EQ(texts, QStringList({u"cloud"_s, u"rain"_s}));
    EXPECT_EQ(program.links().numlinks(), 1);
    EXPECT_TRUE(program.links().linked(ideas.idea(1)->tag, ideas.idea(2)->tag));
}

TEST_F(StartUp, AMapNamedOnTheCommandLineOpens)
{
    QTemporaryDir other;
    const QString map = other.filePath(u"my ocean.mlm"_s);
    {
        app::Program maker(other.path());
        maker.readSettingsFile();
        maker.workingFolder().path = other.path();
        // The maker writes to its own folder, so nothing of it reaches the test's working folder.
        // Its map is saved with page colour 255, which must come back as a red page.
        maker.view().pageSize = {800, 600};
        maker.document().createIdea({200, 200});
        maker.document().commitTyping(u"whale"_s);
        maker.saveMapFile(map, 255);
    }
    // quoted, as a file manager passes it; the quotes go
    window = app::startUp(program, u"\""_s + map + u"\""_s);
    ASSERT_TRUE(window);
    ASSERT_EQ(program.ideas().numideas(), 1);
    EXPECT_EQ(program.ideas().idea(1)->frame.text(), u"whale");
    EXPECT_EQ(window->paper()->palette().color(QPalette::Window), QColor(Qt::red));
    // After a map is opened from the command line, the poll timer is expected to be inactive.
    EXPECT_FALSE(program.pollSchedule().timer().isActive());
}

// A file on the command line that holds nothing of a map is refused, and
// the map of the last run comes back.
TEST_F(StartUp, AFileOnTheCommandLineThatHoldsNoMapLeavesTheLastMap)
{
    {
        // This run leaves "whale" in the data folder without saving.
        app::Program lastRun(folder.path());
        lastRun.readSettingsFile();
        lastRun.workingFolder().path = folder.filePath(u"data"_s);
        QDir().mkpath(lastRun.workingFolder().path);
        lastRun.view().pageSize = {800, 600};
        lastRun.document().createIdea({200, 200});
        lastRun.document().commitTyping(u"whale"_s);
    }
    QTemporaryDir other;
    const QString foreign = other.filePath(u"holiday.mlm"_s);
    {
        // The file is a valid zip with an .mlm name but holds no map entries, so opening it must
        // fail.
        storage::ZipArchive zip;
        ASSERT_TRUE(zip.create(foreign));
        ASSERT_TRUE(zip.appendBytes(u"readme.md"_s, "# Holiday"));
        ASSERT_TRUE(zip.appendBytes(u"photo.jpg"_s, QByteArray(3000, 'j')));
        ASSERT_TRUE(zip.write());
    }
    QString shown;
    // The error box is answered with OK and its text is recorded. Opening must then fall back to
    // the map the last run left.
    const auto watcher = answerNextDialog(u"ok_but"_s, [&](QWidget &dialog) {
        shown = dialog.findChild<QLabel *>(u"infoCap"_s)->text();
    });
    window = app::startUp(program, foreign);
    ASSERT_TRUE(window);
    EXPECT_EQ(shown, app::Program::openErrorText());
    ASSERT_EQ(program.ideas().numideas(), 1);
    EXPECT_EQ(program.ideas().idea(1)->frame.text(), u"whale");
}

// A run that ended without a word (a crash, say) left its map in the data
// folder; a map named on the next command line offers to save it first.
TEST_F(StartUp, AMapNamedOnTheCommandLineOffersToSaveTheMapLeftBehind)
{
    // The save folder setting decides where the left-behind map is written.
    const QString saves = folder.filePath(u"saves"_s);
    ASSERT_TRUE(QDir().mkpath(saves));
    writeSettings({u"SaveDir="_s + saves});
    {
        app::Program first(folder.path());
        const auto firstWindow = app::startUp(first, QString());
        testsupport::typeIdea(first.document(), {200, 200}, u"rain"_s);
    }
    QTemporaryDir other;
    const QString map = other.filePath(u"ocean.mlm"_s);
    {
        app::Program maker(other.path());
        maker.readSettingsFile();
        maker.workingFolder().path = other.path();
        maker.view().pageSize = {800, 600};
        testsupport::typeIdea(maker.document(), {200, 200}, u"whale"_s);
        ASSERT_TRUE(maker.saveMapFile(map, 255));
    }

    QStringList asked;
    testsupport::DialogWatcher told;
    // Answering "No" to the save offer still leads to a notice. That notice's watcher can only be
    // registered once the offer has opened; told lives outside the callback so it survives until
    // the notice appears.
    const auto saveQuestion = answerNextDialog(u"cancel_but"_s, [&](QWidget &save) {
        asked << save.objectName();
        told = answerNextDialog(u"ok_but"_s, [&](QWidget &) { asked << u"told"_s; });
    });
    window = app::startUp(program, map);
    EXPECT_EQ(asked, QStringList({u"SaveOffer"_s, u"told"_s}));
    // Even after "No", the left map lands in unsaved.mlm in the save folder, while the page shows
    // the opened map.
    EXPECT_EQ(testsupport::ideasInMapFile(saves + u"/unsaved.mlm"_s), QStringList({u"rain"_s}));
    EXPECT_EQ(testsupport::ideaTexts(program), QStringList({u"whale"_s}));
}

TEST_F(StartUp, AShortArgumentIsNoMap)
{
    // A quoted two-letter argument is taken as no map: nothing opens and the working folder stays
    // the default.
    window = app::startUp(program, u"\"ab\""_s);
    ASSERT_TRUE(window);
    EXPECT_EQ(program.ideas().numideas(), 0);
    EXPECT_EQ(program.workingFolder().path, folder.path() + u"/data"_s);
}

TEST_F(StartUp, RegistryRecordAndWordList)
{
    // A word list beside the program turns automatic pictures on, unlike the first test.
    ASSERT_TRUE(common::writeTextFileLines(folder.filePath(u"tagwords.txt"_s), {u"cat"_s}));
    start();
    // The record is written beside the start, on a thread of its own.
    const auto recorded = [&] {
        // The record is read from the user's native settings store. It must name the program
        // folder and version, and qWaitFor allows up to 5 seconds for the thread to write it.
        QSettings record(QSettings::NativeFormat, QSettings::UserScope, u"mindloom"_s, u"mindloom"_s);
        return record.value(u"Location/Location"_s).toString() == folder.path()
            && record.value(u"AppVersion/AppVersion"_s).toString() == app::Program::version();
    };
    EXPECT_TRUE(QTest::qWaitFor(recorded, 5000));
    EXPECT_TRUE(program.view().autoPicturesOn);
}

TEST_F(StartUp, WarnModeShowsCountsInTheProgramName)
{
    writeSettings({u"errorHandleMode=warn"_s});
    start();
    // In warn mode a 250 ms timer keeps rewriting the program name caption with the two counts,
    // separated by two spaces.
    EXPECT_TRUE(window->errorInfoTimer().isActive());
    EXPECT_EQ(window->errorInfoTimer().interval(), 250);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->progNameCap()->text() == u"numideas=0  idea.count=3"; }, 3000))
        << window->progNameCap()->text().toStdString();
    EXPECT_EQ(app::diagnosticsCaption(12, 15), u"numideas=12  idea.count=15");
}

// `button` is the name of the exit question's answer to press, and `ends` is whether that answer
// must end the program.
struct ExitCase {
    QString button;
    bool ends;
};

class ExitQuestion : public StartUp, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitQuestion, YesSavesSettingsAndEndsNoCarriesOn)
{
    writeSettings({u"RunMaximised=False"_s, u"maxNumIdeas=120"_s});
    start();
    // The spy counts programEnded, which fires only when the program really ends.
    QSignalSpy ended(window.get(), &app::MainWindow::programEnded);
    bool busyWhileAsking = false;
    QString question;
    const auto watcher = answerNextDialog(GetParam().button, [&](QWidget &d) {
        // While the exit question is open, the working folder is marked busy. The dialog must be
        // 260 by 236 and centred on the main window within 2 pixels.
        busyWhileAsking = program.workingFolder().busy;
        question = d.findChild<QLabel *>(u"exitCap"_s)->text();
        EXPECT_EQ(d.size(), QSize(260, 236));
        EXPECT_LE((d.geometry().center() - window->frameGeometry().center()).manhattanLength(), 2);
    });
    QTest::mouseClick(window->exitButton(), Qt::LeftButton);

    EXPECT_TRUE(busyWhileAsking);
    EXPECT_EQ(question, u"Exit?");
    // after "Yes" nothing more may run, so the busy mark stays
    EXPECT_EQ(program.workingFolder().busy, GetParam().ends);
    EXPECT_EQ(ended.count(), GetParam().ends ? 1 : 0);
    const QStringList written = common::readTextFileLines(program.settingsFilePath()).value_or(QStringList());
    if (GetParam().ends) {
        // After "Yes" the whole settings file is written out, 55 lines, keeping the value the test
        // wrote.
        EXPECT_EQ(written.size(), 55);
        EXPECT_EQ(written.value(0), u"RunMaximised=True");
        EXPECT_TRUE(written.contains(u"maxNumIdeas=120"_s));
    } else {
        // the file is as it was: not rewritten
        EXPECT_EQ(written, QStringList({u"RunMaximised=False"_s, u"maxNumIdeas=120"_s}));
        EXPECT_TRUE(window->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitQuestion,
                         testing::Values(ExitCase{u"ok_but"_s, true}, ExitCase{u"cancel_but"_s, false}));

// The window manager's close (Alt+F4, a panel's close button) leaves the way
// the exit button does; "Save?", "Yes" and then cancelling the save dialog
// goes back to the map with nothing lost.
TEST_F(StartUp, ClosingTheWindowAsksAndACancelledSaveKeepsTheMap)
{
    start();
    testsupport::typeIdea(program.document(), {200, 200}, u"volcano"_s);
    QSignalSpy ended(window.get(), &app::MainWindow::programEnded);
    QStringList asked;
    testsupport::DialogWatcher saveQuestion;
    testsupport::DialogWatcher saveDialog;
    // The three dialogs open one after another: exit question, save offer, file dialog. Each
    // watcher is set up inside the previous callback and held outside, so it outlives the
    // callback.
    const auto exitQuestion = answerNextDialog(u"ok_but"_s, [&](QWidget &exit) {
        asked << exit.objectName();
        saveQuestion = answerNextDialog(u"ok_but"_s, [&](QWidget &save) {
            asked << save.objectName();
            saveDialog = testsupport::whenDialogOpens([&](QWidget &files) {
                asked << QString::fromLatin1(files.metaObject()->className());
                static_cast<QDialog &>(files).reject();
            });
        });
    });
    // close() is refused at once; the exit question then runs, and the rest of the chain is
    // awaited below.
    EXPECT_FALSE(window->close());
    // The wait ends only when all three have been seen and no modal dialog is left open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.size() == 3 && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(asked, QStringList({u"exitForm"_s, u"SaveOffer"_s, u"QFileDialog"_s}));
    EXPECT_EQ(ended.count(), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(program.ideas().numideas(), 1);
    // Cancelling the file dialog leaves the map unsaved and still changed. Busy is cleared again,
    // the program does not end, and no settings file is written.
    EXPECT_TRUE(program.workingFolder().mapChanged);
    EXPECT_FALSE(program.workingFolder().busy);
    EXPECT_FALSE(hasSettingsFile());
}

TEST_F(StartUp, WithSimpleDialogsSaveAndTheSaveQuestionNameTheMapInTheSaveFolder)
{
    const QString saves = folder.filePath(u"saves"_s);
    ASSERT_TRUE(QDir().mkpath(saves));
    writeSettings({u"UseStandardFileDiBoxes=False"_s, u"SaveDir="_s + saves});
    start();
    testsupport::typeIdea(program.document(), {200, 200}, u"volcano"_s);
    // The helper returns the watcher, and the caller must keep it alive while clicking, or the
    // form would go unanswered.
    const auto typeName = [](const QString &name) {
        return answerNextDialog(u"ok_but"_s, [name](QWidget &files) {
            EXPECT_EQ(files.objectName(), u"fileform");
            QTest::keyClicks(files.findChild<QLineEdit *>(u"filename_box"_s), name);
        });
    };
    {
        const auto watcher = typeName(u"sky"_s);
        QTest::mouseClick(child(u"saveBut"_s), Qt::LeftButton);
    }
    // The typed name gets the .mlm extension in the save folder, and the map counts as saved.
    EXPECT_EQ(QDir(saves).entryList(QDir::Files), QStringList({u"sky.mlm"_s}));
    EXPECT_FALSE(program.workingFolder().mapChanged);

    // New on a changed map: "Save?", "Yes", and the simple dialog's "No"
    // keeps the map on the page
    testsupport::typeIdea(program.document(), {300, 300}, u"lava"_s);
    testsupport::DialogWatcher fileDialog;
    const auto saveQuestion = answerNextDialog(u"ok_but"_s, [&](QWidget &) {
        // Cancel in the file form cancels the whole "New" as well. The map stays, still changed,
        // no file is added and the start screen does not reappear.
        fileDialog = answerNextDialog(u"cancel_but"_s, [](QWidget &files) {
            // the name typed last is offered again
            EXPECT_EQ(files.findChild<QLineEdit *>(u"filename_box"_s)->text(), u"sky");
        });
    });
    QTest::mouseClick(child(u"newBut"_s), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }));
    EXPECT_FALSE(window->splash() && window->splash()->isVisible());
    EXPECT_EQ(program.ideas().numideas(), 2);
    EXPECT_TRUE(program.workingFolder().mapChanged);
    EXPECT_EQ(QDir(saves).entryList(QDir::Files), QStringList({u"sky.mlm"_s}));
}

// On the page Ctrl+Z takes the last step back and Ctrl+Y or Ctrl+Shift+Z do
// it again; in the typing box Ctrl+Z is the box's own. The toolbar buttons
// are greyed while there is nothing to take back or do again.
TEST_F(StartUp, UndoKeysAndButtons)
{
    start();
    EXPECT_FALSE(window->undoButton()->isEnabled());
    testsupport::typeIdea(program.document(), {200, 200}, u"volcano"_s);
    EXPECT_TRUE(window->undoButton()->isEnabled());
    EXPECT_FALSE(window->redoButton()->isEnabled());
    view::Page *page = window->paper();
    page->setFocus();
    ASSERT_NE(program.ideas().ideaAt(QPointF(200, 200)), 0);
    // The page must have focus for the shortcut to reach it.
    QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(program.ideas().ideaAt(QPointF(200, 200)), 0) << "Ctrl+Z left the idea";
    EXPECT_TRUE(window->redoButton()->isEnabled());
    // Ctrl+Shift+Z redoes like Ctrl+Y, and the toolbar undo button undoes like Ctrl+Z.
    QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(program.ideas().ideaAt(QPointF(200, 200)), 0) << "Ctrl+Shift+Z did not bring it back";
    QTest::mouseClick(window->undoButton(), Qt::LeftButton);
    EXPECT_EQ(program.ideas().ideaAt(QPointF(200, 200)), 0);
    QTest::keyClick(page, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NE(program.ideas().ideaAt(QPointF(200, 200)), 0);

    // typing: the key belongs to the text box
    program.document().createIdea({500, 300});
    page->textEdit()->setFocus();
    QTest::keyClicks(page->textEdit(), u"ash"_s);
    // With the text box focused, Ctrl+Z stays in the box: the earlier idea remains and typing
    // stays open.
    QTest::keyClick(page->textEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NE(program.ideas().ideaAt(QPointF(200, 200)), 0);
    EXPECT_TRUE(program.document().editing().typing.open);
}

TEST_F(StartUp, ExitButtonDoesNothingWhenThePointerSlidOff)
{
    start();
    QSignalSpy ended(window.get(), &app::MainWindow::programEnded);
    bool asked = false;
    const auto watcher = answerNextDialog(u"cancel_but"_s, [&](QWidget &) { asked = true; });
    app::PictureButton *exit = window->exitButton();
    const QPoint rest = exit->pos();

    // Pressing moves the button 2 pixels right and down. Sliding off restores it, and coming back
    // presses it again.
    QTest::mousePress(exit, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(exit->pos(), rest + QPoint(2, 2));
    QMouseEvent off(QEvent::MouseMove, QPointF(-30, 10), exit->mapToGlobal(QPointF(-30, 10)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(exit, &off);
    EXPECT_EQ(exit->pos(), rest);
    QMouseEvent back(QEvent::MouseMove, QPointF(10, 10), exit->mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(exit, &back);
    EXPECT_EQ(exit->pos(), rest + QPoint(2, 2));
    // Releasing off the button must do nothing. The short wait gives any queued reaction time to
    // run before checking that none came.
    QTest::mouseRelease(exit, Qt::LeftButton, {}, QPoint(-40, 10));
    QTest::qWait(50);

    EXPECT_EQ(exit->pos(), rest);
    EXPECT_FALSE(asked);
    EXPECT_EQ(ended.count(), 0);
}

TEST_F(StartUp, MinimiseButtonMinimises)
{
    start();
    QTest::mouseClick(window->minimiseButton(), Qt::LeftButton);
    EXPECT_TRUE(window->windowState() & Qt::WindowMinimized);
}

TEST(TwoCopies, KeepTheirOwnState)
{
    QTemporaryDir first;
    QTemporaryDir second;
    // Each program folder has its own mindloom.ini. Only the second sets page colour 255, which
    // must show red only in its own window.
    ASSERT_TRUE(common::writeTextFileLines(second.filePath(u"mindloom.ini"_s), {u"defaultPageColour=255"_s}));
    app::Program a(first.path());
    app::Program b(second.path());
    const auto windowA = app::startUp(a, QString());
    const auto windowB = app::startUp(b, QString());
    EXPECT_EQ(a.workingFolder().path, first.path() + u"/data"_s);
    EXPECT_EQ(b.workingFolder().path, second.path() + u"/data"_s);
    EXPECT_EQ(windowA->paper()->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(windowB->paper()->palette().color(QPalette::Window), QColor(Qt::red));
}

} // namespace
