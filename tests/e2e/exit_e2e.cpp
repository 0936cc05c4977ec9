// A pupil starts mindloom for the first time and leaves it through the
// exit button and the "Exit?" question.
#include "tests/e2e/desktopsession.h"

#include "common/textfile.h"
#include "tests/support/fixtures.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The toolbar's exit button sits 4 pixels in from the right edge.
QPoint exitButtonCentre(const QRect &window)
{
    return {window.right() - 4 - 18 + 1, window.top() + 4 + 18};
}

QPoint answerButtonCentre(const QRect &question, bool yes)
{
    return question.topLeft() + QPoint(yes ? 20 + 48 : 144 + 48, 140 + 36);
}

class ExitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop.start()) << "no X server or window manager";
        ASSERT_TRUE(desktop.startMindloom());
        const std::optional<QRect> found = desktop.waitForWindow(u"mindloom"_s);
        ASSERT_TRUE(found) << desktop.mindloomOutput().toStdString();
        window = *found;
        ASSERT_TRUE(desktop.closeStartScreen());
    }
    // Presses exit and waits for the question.
    QRect askToExit()
    {
        desktop.click(exitButtonCentre(window));
        return desktop.waitForWindow(u"Exit?"_s).value_or(QRect());
    }

    testsupport::DesktopSession desktop;
    QRect window;
};

TEST_F(ExitTest, YesWritesTheDefaultSettingsAndEnds)
{
    // the main window fills the screen: toolbar, white page, grey bottom bar
    EXPECT_EQ(window, QRect(0, 0, 1280, 800));
    const QImage start = desktop.waitForScreen([](const QImage &shot) {
        return shot.pixelColor(640, 790) == QColor(0xC0, 0xC0, 0xC0);
    });
    ASSERT_FALSE(start.isNull());
    // the toolbar, beside the text button in its middle
    EXPECT_EQ(start.pixelColor(500, 30), QColor(0x00, 0x00, 0x80));
    EXPECT_EQ(start.pixelColor(640, 400), QColor(Qt::white));
    EXPECT_EQ(start.pixelColor(640, 790), QColor(0xC0, 0xC0, 0xC0));

    const QRect question = askToExit();
    ASSERT_TRUE(question.isValid());
    EXPECT_EQ(question.size(), QSize(260, 236));
    const QImage asking = desktop.waitForScreen([&](const QImage &shot) {
        return shot.pixelColor(question.left() + 130, question.top() + 225) == QColor(0xC0, 0xC0, 0xC0);
    });
    // the dialog's dark-blue title bar and its grey face
    EXPECT_EQ(asking.pixelColor(question.left() + 200, question.top() + 20), QColor(0x00, 0x00, 0x80));
    EXPECT_EQ(asking.pixelColor(question.left() + 130, question.top() + 225), QColor(0xC0, 0xC0, 0xC0));
    desktop.saveScreenshot(u"exit-question"_s);

    desktop.click(answerButtonCentre(question, true));
    ASSERT_TRUE(desktop.waitForMindloomToEnd());
    EXPECT_EQ(common::readTextFileLines(desktop.programFolder() + u"/mindloom.ini"_s),
              testsupport::defaultSettingsLines(desktop.programFolder()));
}

TEST_F(ExitTest, NoKeepsTheProgramRunning)
{
    const QRect question = askToExit();
    ASSERT_TRUE(question.isValid());
    desktop.click(answerButtonCentre(question, false));
    ASSERT_TRUE(desktop.waitForNoWindow(u"Exit?"_s));
    EXPECT_FALSE(desktop.waitForMindloomToEnd(500));
    EXPECT_TRUE(desktop.waitForWindow(u"mindloom"_s).has_value());
    EXPECT_FALSE(QFile::exists(desktop.programFolder() + u"/mindloom.ini"_s));

    // and the exit still works afterwards
    const QRect again = askToExit();
    ASSERT_TRUE(again.isValid());
    desktop.click(answerButtonCentre(again, true));
    EXPECT_TRUE(desktop.waitForMindloomToEnd());
}

} // namespace
