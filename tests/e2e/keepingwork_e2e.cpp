// A pupil's map survives the ways out that do not go through the exit
// button, a save dialog cancelled halfway, a name typed without ".mlm" and
// a program folder the pupil may not write to.
#include "tests/e2e/desktopsession.h"

#include "tests/support/printers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using testsupport::ideaAt;
using testsupport::isTypingBox;

constexpr int kPageTop = 44;

// The Yes and No buttons of "Exit?" and "Save?".
QPoint answerButton(const QRect &question, bool yes)
{
    return question.topLeft() + QPoint(yes ? 20 + 48 : 144 + 48, 140 + 36);
}

class KeepingWork : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(desktop.start()) << "no X server or window manager"; }

    // Starts mindloom and closes its start screen.
    void startMindloom()
    {
        ASSERT_TRUE(desktop.startMindloom());
        const std::optional<QRect> found = desktop.waitForWindow(u"mindloom"_s);
        ASSERT_TRUE(found) << desktop.mindloomOutput().toStdString();
        window = *found;
        ASSERT_TRUE(desktop.closeStartScreen()) << desktop.mindloomOutput().toStdString();
    }
    // Clicks the bare page, types and presses Enter.
    void typeIdea(QPoint at, const QString &text)
    {
        desktop.click(at);
        const QImage opened = desktop.waitForScreen([&](const QImage &s) { return isTypingBox(s, at + QPoint(20, 0)); });
        ASSERT_TRUE(isTypingBox(opened, at + QPoint(20, 0))) << "no typing box at " << at.x() << "," << at.y();
        desktop.type(text);
        desktop.key(u"Return"_s);
        ASSERT_TRUE(ideaAt(desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, at); }), at));
    }
    QRect answer(const QString &title, bool yes)
    {
        const std::optional<QRect> question = desktop.waitForWindow(title);
        EXPECT_TRUE(question) << title.toStdString() << " was not asked";
        if (question)
            desktop.click(answerButton(*question, yes));
        return question.value_or(QRect());
    }
    QPoint exitButton() const { return {window.right() - 4 - 18 + 1, window.top() + 4 + 18}; }
    QString documents() const { return desktop.homeFolder() + u"/Documents"_s; }

    testsupport::DesktopSession desktop;
    QRect window;
};

TEST_F(KeepingWork, TheWindowManagersCloseAsksAndACancelledSaveKeepsTheMap)
{
    startMindloom();
    const QPoint volcano(400, 300);
    typeIdea(volcano, u"volcano"_s);

    // Alt+F4, as a pupil closes any window
    desktop.key(u"alt+F4"_s);
    answer(u"Exit?"_s, true);
    answer(u"Save?"_s, true);
    ASSERT_TRUE(desktop.waitForWindow(u"Save"_s)) << "no save dialog";
    desktop.saveScreenshot(u"keeping-save-dialog"_s);
    desktop.key(u"Escape"_s);
    ASSERT_TRUE(desktop.waitForNoWindow(u"Save"_s));

    EXPECT_FALSE(desktop.waitForMindloomToEnd(1000)) << "the program ended with the map unsaved";
    const QImage after = desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, volcano); });
    desktop.saveScreenshot(u"keeping-after-cancel"_s);
    EXPECT_TRUE(ideaAt(after, volcano));
    EXPECT_EQ(QDir(desktop.programFolder() + u"/data"_s).entryList({u"n*.txt"_s}, QDir::Files).size(), 1);
    // the settings are written only by a finished exit
    EXPECT_FALSE(QFile::exists(desktop.programFolder() + u"/mindloom.ini"_s));
}

TEST_F(KeepingWork, ANameTypedWithoutItsExtensionCanBeOpenedAgain)
{
    QDir().mkpath(documents());
    startMindloom();
    const QPoint volcano(400, 300);
    typeIdea(volcano, u"volcano"_s);

    desktop.click({88 + 18, 4 + 18});  // Save
    ASSERT_TRUE(desktop.waitForWindow(u"Save"_s)) << "no save dialog";
    desktop.type(u"volcanoes"_s);
    desktop.key(u"Return"_s);
    ASSERT_TRUE(desktop.waitForNoWindow(u"Save"_s));
    // The map is written once the dialog has gone, which on a busy machine
    // takes a moment.
    const QStringList saved({u"volcanoes.mlm"_s});
    for (QDeadlineTimer wait(10000); QDir(documents()).entryList(QDir::Files) != saved && !wait.hasExpired();)
        QThread::msleep(50);
    EXPECT_EQ(QDir(documents()).entryList(QDir::Files), saved);

    // another idea, then the saved map back through the open dialog, which
    // shows map files only
    const QPoint lava(800, 500);
    typeIdea(lava, u"lava"_s);
    desktop.click({48 + 18, 4 + 18});  // Open
    ASSERT_TRUE(desktop.waitForWindow(u"Open"_s)) << "no open dialog";
    desktop.saveScreenshot(u"keeping-open-dialog"_s);
    desktop.type(u"volcanoes.mlm"_s);
    desktop.key(u"Return"_s);
    ASSERT_TRUE(desktop.waitForNoWindow(u"Open"_s));
    // the changed map is offered for saving before it is replaced: "No"
    // keeps it as unsaved.mlm, and a message box says so
    answer(u"Save?"_s, false);
    ASSERT_TRUE(desktop.waitForWindowCount(u"mindloom"_s, 2)) << "no word on where the map went";
    ASSERT_TRUE(desktop.answerMessageWithEnter(u"mindloom"_s));
    EXPECT_TRUE(QFile::exists(documents() + u"/unsaved.mlm"_s));
    const QImage opened = desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, volcano) && !ideaAt(s, lava); });
    EXPECT_TRUE(ideaAt(opened, volcano));
    EXPECT_FALSE(ideaAt(opened, lava));
}

TEST_F(KeepingWork, APupilWhoCannotWriteTheProgramFolderFindsTheMapNextTime)
{
    ASSERT_TRUE(desktop.runAsPupil());
    startMindloom();
    const QPoint places[] = {{300, 250}, {800, 450}};
    typeIdea(places[0], u"volcano"_s);
    typeIdea(places[1], u"lava"_s);
    desktop.saveScreenshot(u"keeping-pupil-two-ideas"_s);

    // leave: Exit?, then "No" to Save?, and the word on where the map went
    desktop.click(exitButton());
    answer(u"Exit?"_s, true);
    answer(u"Save?"_s, false);
    ASSERT_TRUE(desktop.waitForNoWindow(u"Save?"_s));
    // a message box, beside the main window, says where the map went
    ASSERT_TRUE(desktop.waitForWindowCount(u"mindloom"_s, 2)) << "no word on where the map went";
    desktop.saveScreenshot(u"keeping-pupil-told"_s);
    ASSERT_TRUE(desktop.answerMessageWithEnter(u"mindloom"_s));
    ASSERT_TRUE(desktop.waitForMindloomToEnd()) << desktop.mindloomOutput().toStdString();
    EXPECT_TRUE(QFile::exists(desktop.homeFolder() + u"/unsaved.mlm"_s));
    const QString own = desktop.homeFolder() + u"/.local/share/mindloom/data"_s;
    EXPECT_EQ(QDir(own).entryList({u"n*.txt"_s}, QDir::Files).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(desktop.programFolder() + u"/data"_s));

    startMindloom();
    const QImage back = desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, places[0]) && ideaAt(s, places[1]); });
    desktop.saveScreenshot(u"keeping-pupil-next-start"_s);
    EXPECT_TRUE(ideaAt(back, places[0]));
    EXPECT_TRUE(ideaAt(back, places[1]));
}

} // namespace
