// The "Share" and "Name?" dialogs driven as a pupil would, from the start
// screen to a shared map with the pupil's name on the window.
#include "app/mainwindow.h"
#include "app/picturebutton.h"
#include "app/program.h"
#include "app/sharedialogs.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "view/page.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using testsupport::answerNextDialog;

namespace {

class ShareDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(root());
        // The settings file is written before app::startUp so the started program reads this
        // test's shared root; an ASSERT failing here ends SetUp and gtest then skips the test
        // body.
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), {u"rootSharedFolder="_s + root()}));
        // An empty file argument starts the program on its start screen, which most tests close
        // first; the window must be exposed before any simulated click can reach it.
        window = app::startUp(program, QString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Recomputed on each call from the temporary folder, so every path in a test is built on the
    // same shared root.
    QString root() const { return folder.filePath(u"shared"_s); }
    void makeMap(const QString &name)
    {
        // mkpath also succeeds when the folder already exists, so a test may call makeMap again
        // for the same name, as the start-choice loop does.
        QDir().mkpath(root() + u'/' + name);
        // Only folders with these markers count as maps, as the "notes" folder in the first test
        // shows; an ASSERT failing in this void helper returns from the helper alone, not from the
        // calling test.
        ASSERT_TRUE(app::Program::writeSharedMarkers(root() + u'/' + name));
    }
    template <typename T> static T *find(QWidget &dialog, const QString &name)
    {
        // On a miss the failure names the widget so the log shows which one was absent, but null
        // is still returned to the caller.
        T *child = dialog.findChild<T *>(name);
        EXPECT_TRUE(child) << name.toStdString();
        return child;
    }

    // Members are built in declaration order, so the temporary folder exists before program is
    // given its path; window, declared last, is destroyed first, before the program it shows.
    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
};

// The share form is built directly here rather than through the window, so its state can be read
// while it stays open.
TEST_F(ShareDialogs, AMapStartedElsewhereAppearsWhileTheDialogIsOpen)
{
    window->splash()->close();
    app::ShareForm form(program, window.get());
    form.show();
    // nothing to join yet: "New:" is chosen and its field takes the typing
    EXPECT_FALSE(form.joinSelected());
    EXPECT_FALSE(form.findChild<QRadioButton *>(u"joinOption"_s)->isEnabled());
    EXPECT_TRUE(form.nameField()->isEnabled());
    EXPECT_FALSE(form.sharedMaps()->isEnabled());

    // a folder without the marker is no map
    QDir().mkpath(root() + u"/notes"_s);
    makeMap(u"Volcanoes"_s);
    // No refresh is called, so the open form has to notice the new folder by itself; qWaitFor
    // polls for up to 2000 ms and only the marked "Volcanoes" may appear, not "notes".
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.sharedMaps()->count() == 1; }, 2000));
    EXPECT_EQ(form.sharedMaps()->item(0)->text(), u"Volcanoes");
    EXPECT_TRUE(form.findChild<QRadioButton *>(u"joinOption"_s)->isEnabled());

    // a click on the joining description picks that choice
    QTest::mouseClick(form.findChild<QLabel *>(u"joinDescription"_s), Qt::LeftButton);
    EXPECT_TRUE(form.joinSelected());
    EXPECT_FALSE(form.nameField()->isEnabled());

    // "Yes" with no map chosen says so and keeps the dialog
    QString told;
    {
        // The returned timer watches for the next modal dialog, runs the callback on it and then
        // presses the named button; the braces end its life right after the click it belongs to.
        const auto watcher = answerNextDialog(
            u"ok_but"_s, [&](QWidget &info) { told = info.findChild<QLabel *>(u"infoCap"_s)->text(); });
        QTest::mouseClick(form.findChild<QWidget *>(u"ok_but"_s), Qt::LeftButton);
    }
    EXPECT_EQ(told, u"Select a concept map to work on."_s);
    EXPECT_TRUE(form.isVisible());
    // The refused "Yes" must leave the program outside sharing.
    EXPECT_FALSE(program.access().sharedMode);
}

// The relative luminance of a colour, as contrast ratios are reckoned.
double luminance(const QColor &colour)
{
    // Standard sRGB linearisation: for a channel of 0.5 the second branch gives
    // ((0.5+0.055)/1.055)^2.4, about 0.214; channels at or below 0.03928 are scaled linearly.
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // Green weighs most; white gives 1.0 and black 0.0.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The ratio does not depend on argument order and runs from 1 for equal colours to 21 for
    // black on white, (1+0.05)/(0+0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(ShareDialogs, NothingToJoinIsStillReadable)
{
    window->splash()->close();
    app::ShareForm form(program, window.get());
    for (const QString &name : {u"joinOption"_s, u"joinDescription"_s}) {
        auto *choice = find<QWidget>(form, name);
        ASSERT_FALSE(choice->isEnabled());
        const QPalette &palette = choice->palette();
        // The 3:1 floor is checked on the disabled palette colours; mid grey (about 0.214) on
        // white gives 1.05/0.264, about 3.98, and passes.
        EXPECT_GE(contrast(palette.color(QPalette::Disabled, QPalette::WindowText),
                           palette.color(QPalette::Disabled, QPalette::Window)),
                  3.0)
            << name.toStdString();
    }
}

TEST_F(ShareDialogs, NoMapIsHighlightedUntilOneIsChosen)
{
    window->splash()->close();
    makeMap(u"Rivers"_s);
    makeMap(u"Seas"_s);
    int currentAtFirst = 0;
    int chosenRow = -1;
    // The callback runs inside the modal share dialog that showShareDialog opens; it reads the
    // current row once the list has focus, before any click.
    const auto watcher = answerNextDialog(u"cancel_but"_s, [&](QWidget &share) {
        auto *maps = find<QListWidget>(share, u"sharedMaps"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return maps->hasFocus(); }, 2000));
        currentAtFirst = maps->currentRow();
        EXPECT_TRUE(maps->selectedItems().isEmpty());
        // The click lands at the centre of the second item's rectangle, given in viewport
        // coordinates as mouseClick needs.
        QTest::mouseClick(maps->viewport(), Qt::LeftButton, {}, maps->visualItemRect(maps->item(1)).center());
        // -1 is recorded unless the clicked row is both current and selected.
        chosenRow = maps->currentItem() && maps->currentItem()->isSelected() ? maps->currentRow() : -1;
    });
    window->showShareDialog();
    // A current row of -1 at first means that focusing the list alone did not make any map
    // current.
    EXPECT_EQ(currentAtFirst, -1);
    EXPECT_EQ(chosenRow, 1);
}

TEST_F(ShareDialogs, ARefusedAnswerKeepsTheDialogAndAsksNoName)
{
    window->splash()->close();
    makeMap(u"Rivers"_s);
    makeMap(u"Taken"_s);
    // Should "Name?" open, it is closed at once and noted.
    bool nameAsked = false;
    // Polling every 10 ms, this closes a "nameForm" dialog as soon as it becomes the active modal
    // widget, so a wrongly opened name prompt cannot block the test and is recorded.
    QTimer nameGuard;
    nameGuard.setInterval(10);
    QObject::connect(&nameGuard, &QTimer::timeout, [&] {
        if (auto *name = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            name && name->objectName() == u"nameForm") {
            nameAsked = true;
            name->done(0);
        }
    });
    nameGuard.start();

    QStringList told;
    bool stillOpen = true;
    bool hiddenWhileTold = true;
    // Declared outside the lambda so each watcher outlives the yes() call that armed it; each new
    // assignment destroys the previous timer.
    std::unique_ptr<QTimer> infoWatcher;
    const auto share = answerNextDialog(u"cancel_but"_s, [&](QWidget &form) {
        const auto yes = [&] {
            infoWatcher = answerNextDialog(u"ok_but"_s, [&](QWidget &info) {
                told << info.findChild<QLabel *>(u"infoCap"_s)->text();
                // the message takes the dialog's place while it shows
                hiddenWhileTold = hiddenWhileTold && !form.isVisible();
            });
            QTest::mouseClick(find<QWidget>(form, u"ok_but"_s), Qt::LeftButton);
            // Combined with && so one failed check stays false through the later attempts.
            stillOpen = stillOpen && form.isVisible() && QApplication::activeModalWidget() == &form;
        };
        // no map chosen, then a taken name, then a path
        yes();
        // Clicking the "New" description selects that option and makes the name field take typing.
        QTest::mouseClick(find<QLabel>(form, u"newDescription"_s), Qt::LeftButton);
        QTest::keyClicks(find<QLineEdit>(form, u"newMapName"_s), u"Taken"_s);
        yes();
        // setText replaces "Taken" outright, where keyClicks would append to it.
        find<QLineEdit>(form, u"newMapName"_s)->setText(u"../Out"_s);
        yes();
    });
    window->showShareDialog();

    // One message per attempt, in the order tried: no map, a taken name, a name with a slash.
    EXPECT_EQ(told, QStringList({u"Select a concept map to work on."_s,
                                 u"There is a folder with that name already. Please choose another name."_s,
                                 u"A name for a concept map cannot have / or \\ in it. Please choose another name."_s}));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(hiddenWhileTold);
    EXPECT_FALSE(nameAsked);
    EXPECT_FALSE(program.access().sharedMode);
    // "../Out" would resolve beside the shared root, inside the temporary folder; nothing may be
    // created there.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"Out"_s)));
}

TEST_F(ShareDialogs, StartChoicesFromASharedMap)
{
    // Choices made on the start screen that New shows while sharing: only
    // a new map (or a map that is opened) leaves the shared map.
    struct Case {
        app::artwork::StartChoice choice;
        bool stillShared;
    };
    // One fixture serves all three cases, so each pass rejoins "Seas" and ends by bringing the
    // start screen back.
    for (const Case &c : {Case{app::artwork::StartChoice::Template, true}, Case{app::artwork::StartChoice::OpenMap, true},
                          Case{app::artwork::StartChoice::NewMap, false}}) {
        window->splash()->close();
        makeMap(u"Seas"_s);
        ASSERT_TRUE(program.joinSharedFolder(u"Seas"_s));
        program.setPupilName(u"Ann"_s);
        // an idea of Ben's
        testsupport::typeIdea(program.document(), {150, 150}, u"whale"_s);
        // Taken straight after typing, the count is used as the slot of the whale just typed.
        const int bens = program.ideas().numideas();
        // Marking the whale as Ben's makes it another pupil's idea, which Ann must not be able to
        // edit while she stays in the shared map.
        program.document().changeIdeas({program.ideas().idea(bens)->tag}, [](map::IdeaFrame &f) { f.owner = u"Ben"_s; });

        QTest::mouseClick(window->findChild<QWidget *>(u"newBut"_s), Qt::LeftButton);
        ASSERT_TRUE(window->splash());
        // the open dialog is cancelled, the templates declined
        const auto cancel =
            c.choice == app::artwork::StartChoice::OpenMap ? testsupport::cancelNextDialog() : nullptr;
        const auto decline = c.choice == app::artwork::StartChoice::Template
                                 ? testsupport::answerNextDialog(u"cancel_but"_s)
                                 : nullptr;
        QTest::mouseClick(window->splash()->choiceButton(c.choice), Qt::LeftButton);

        // The shared mode, the working folder, the poll timer and the sharing sign must all agree
        // with the expected outcome.
        EXPECT_EQ(program.access().sharedMode, c.stillShared) << int(c.choice);
        EXPECT_EQ(program.workingFolder().path == root() + u"/Seas"_s, c.stillShared) << int(c.choice);
        EXPECT_EQ(program.pollSchedule().timer().isActive(), c.stillShared) << int(c.choice);
        EXPECT_EQ(window->sharingSign()->isVisible(), c.stillShared) << int(c.choice);
        if (c.stillShared) {
            EXPECT_FALSE(program.document().mayEditIdea(program.ideas().idea(bens)->tag)) << int(c.choice);
        }
        // Brings the start screen back so the close() at the top of the next pass has a splash to
        // close.
        window->showSplash();
    }
}

TEST_F(ShareDialogs, FromTheStartScreenToASharedMapWithAName)
{
    makeMap(u"Rivers"_s);
    std::unique_ptr<QTimer> nameWatcher;
    bool emptyNameKeptOpen = false;
    // The name watcher is armed inside the share callback, so it watches only once the share
    // dialog is up; the name dialog follows the share dialog's "ok_but".
    const auto shareWatcher = answerNextDialog(u"ok_but"_s, [&](QWidget &share) {
        // New: "Weather"
        QTest::mouseClick(find<QLabel>(share, u"newDescription"_s), Qt::LeftButton);
        QTest::keyClicks(find<QLineEdit>(share, u"newMapName"_s), u"Weather"_s);
        nameWatcher = answerNextDialog(u"ok_but"_s, [&](QWidget &name) {
            auto *field = find<QLineEdit>(name, u"nameField"_s);
            // The field starts as "Name", which the program does not take as a name.
            EXPECT_EQ(field->text(), u"Name");
            field->clear();
            QTest::mouseClick(find<QWidget>(name, u"ok_but"_s), Qt::LeftButton);
            // Pressing OK on an empty field must leave the dialog open; the watcher then presses
            // OK again after "Ann" is typed.
            emptyNameKeptOpen = name.isVisible();
            QTest::keyClicks(field, u"Ann"_s);
        });
    });
    QTest::mouseClick(window->splash()->choiceButton(app::artwork::StartChoice::Share), Qt::LeftButton);

    EXPECT_TRUE(emptyNameKeptOpen);
    EXPECT_TRUE(program.access().sharedMode);
    EXPECT_EQ(program.workingFolder().path, root() + u"/Weather"_s);
    EXPECT_EQ(program.access().userName, u"Ann");
    EXPECT_TRUE(window->sharingSign()->isVisible());
    EXPECT_TRUE(window->nameCaption()->isVisible());
    EXPECT_EQ(window->nameCaption()->text(), u"Ann");
    // The author box stays hidden for a pupil's name; only the teacher sees it.
    EXPECT_FALSE(window->showOwnerCheck()->isVisible());
    EXPECT_TRUE(program.pollSchedule().timer().isActive());

    // The sign offers to stop sharing; "No" leaves the map to the others.
    std::unique_ptr<QTimer> okWatcher;
    // "cancel_but" answers the stop-sharing question with "No"; the callback then arms a watcher
    // for the message that follows.
    const auto keepWatcher = answerNextDialog(u"cancel_but"_s, [&](QWidget &) {
        okWatcher = answerNextDialog(u"ok_but"_s);
    });
    QTest::mouseClick(window->sharingSign(), Qt::LeftButton);
    EXPECT_FALSE(program.access().sharedMode);
    EXPECT_FALSE(window->sharingSign()->isVisible());
    EXPECT_FALSE(window->nameCaption()->isVisible());
    EXPECT_FALSE(program.pollSchedule().timer().isActive());
    // the name stays for the rest of the run
    EXPECT_EQ(program.access().userName, u"Ann");
}

TEST_F(ShareDialogs, TheTeacherSeesTheAuthorBox)
{
    window->splash()->close();
    ASSERT_EQ(program.startSharedMap(u"Stars"_s), app::Program::NewSharedMap::Started);
    program.setPupilName(u"Teacher"_s);
    EXPECT_TRUE(window->showOwnerCheck()->isVisible());
    window->showOwnerCheck()->setChecked(true);
    EXPECT_TRUE(window->paper()->showAuthors());

    // an idea's tip names its author
    testsupport::typeIdea(program.document(), {120, 120}, u"sun"_s);
    // The tip holds the author's name in parentheses with a space on each side.
    EXPECT_EQ(window->paper()->ideaTip(program.ideas().idea(program.ideas().numideas())->tag), u" (Teacher) "_s);

    // another name unticks and hides it
    program.setPupilName(u"Ann"_s);
    EXPECT_FALSE(window->showOwnerCheck()->isVisible());
    // Changing to another name must untick the box as well as hide it, so the tips lose their
    // authors.
    EXPECT_FALSE(window->showOwnerCheck()->isChecked());
    EXPECT_TRUE(window->paper()->ideaTip(program.ideas().idea(program.ideas().numideas())->tag).isEmpty());
}

TEST(JoinMarker, OnTheCommandLineJoinsTheMapWithThePollRunning)
{
    QTemporaryDir folder;
    const QString map = folder.filePath(u"shared/Birds"_s);
    QDir().mkpath(map);
    ASSERT_TRUE(app::Program::writeSharedMarkers(map));
    app::Program program(folder.path());
    const auto watcher = answerNextDialog(u"ok_but"_s, [](QWidget &name) {
        auto *field = name.findChild<QLineEdit *>(u"nameField"_s);
        field->setText(u"Eve"_s);
    });
    // The quotes keep the space in "join in.mlm" inside one argument; starting on the marker skips
    // the start screen and joins its folder.
    const auto window = app::startUp(program, u"\""_s + map + u"/join in.mlm\""_s);
    EXPECT_FALSE(window->splash());
    EXPECT_TRUE(program.access().sharedMode);
    EXPECT_EQ(program.workingFolder().path, map);
    EXPECT_EQ(program.access().userName, u"Eve");
    EXPECT_TRUE(window->sharingSign()->isVisible());
    EXPECT_TRUE(program.pollSchedule().timer().isActive());
}

} // namespace
