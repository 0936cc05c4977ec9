// A teacher sets mindloom up through "Teacher Options": a shared folder and
// a teacher password, kept in mindloom.ini; after a restart a pupil starts
// a shared map from the start screen, and the password guards the options.
#include "tests/e2e/desktopsession.h"

#include "common/textfile.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Places in the options dialog, from its top-left corner.
constexpr QPoint kNewPassword{379, 288};
constexpr QPoint kPasswordAgain{379, 316};
constexpr QPoint kCollaborativeTab{199, 47};
constexpr QPoint kSharedFolder{289, 123};
constexpr QPoint kOk{499, 423};

QPoint exitButtonCentre(const QRect &window)
{
    return {window.right() - 4 - 18 + 1, window.top() + 4 + 18};
}

// "Exit?" and "Yes"; true once the program has ended.
bool exitWithYes(testsupport::DesktopSession &desktop, const QRect &window)
{
    desktop.click(exitButtonCentre(window));
    // A teacher password just hashed or checked keeps the window busy for
    // seconds (600,000 rounds, longer still in a sanitizer build).
    const std::optional<QRect> question = desktop.waitForWindow(u"Exit?"_s, 60000);
    if (!question)
        return false;
    desktop.click(question->topLeft() + QPoint(20 + 48, 140 + 36));
    return desktop.waitForMindloomToEnd();
}

TEST(TeacherSetUp, SharedFolderAndPasswordHoldAfterARestart)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start()) << "no X server or window manager";
    const QString shared = desktop.homeFolder() + u"/class share"_s;
    ASSERT_TRUE(QDir().mkpath(shared));

    // the teacher: Ctrl+Shift+O, a password typed twice, the shared folder, OK
    ASSERT_TRUE(desktop.startMindloom());
    const std::optional<QRect> window = desktop.waitForWindow(u"mindloom"_s);
    ASSERT_TRUE(window) << desktop.mindloomOutput().toStdString();
    ASSERT_TRUE(desktop.closeStartScreen());
    desktop.key(u"ctrl+shift+o"_s);
    const std::optional<QRect> options = desktop.waitForWindow(u"Teacher Options"_s);
    ASSERT_TRUE(options);
    desktop.click(options->topLeft() + kNewPassword);
    desktop.type(u"barn owl"_s);
    desktop.click(options->topLeft() + kPasswordAgain);
    desktop.type(u"barn owl"_s);
    desktop.click(options->topLeft() + kCollaborativeTab);
    desktop.click(options->topLeft() + kSharedFolder);
    desktop.type(shared);
    desktop.saveScreenshot(u"teacher-options"_s);
    desktop.click(options->topLeft() + kOk);
    ASSERT_TRUE(desktop.waitForNoWindow(u"Teacher Options"_s, 60000));
    ASSERT_TRUE(exitWithYes(desktop, *window));
    const QStringList ini = common::readTextFileLines(desktop.programFolder() + u"/mindloom.ini"_s).value_or(QStringList());
    EXPECT_TRUE(ini.contains(u"rootSharedFolder="_s + shared)) << ini.join(u'\n').toStdString();
    EXPECT_EQ(ini.filter(u"TeacherPasswordHash=pbkdf2"_s).size(), 1);
    EXPECT_TRUE(ini.filter(u"barn owl"_s).isEmpty());

    // a pupil starts a shared map from the start screen
    ASSERT_TRUE(desktop.startMindloom());
    const std::optional<QRect> start = desktop.waitForStartScreen();
    ASSERT_TRUE(start);
    desktop.click(start->topLeft() + QPoint(424 + 100, 276 + 28));
    const std::optional<QRect> form = desktop.waitForWindow(u"Share"_s);
    ASSERT_TRUE(form) << "the share choice did not open the share dialog";
    desktop.click(form->topLeft() + QPoint(104 + 100, 74 + 10));
    desktop.type(u"rivers"_s);
    desktop.click(form->topLeft() + QPoint(104 + 48, 266 + 36));
    ASSERT_TRUE(desktop.waitForWindow(u"Name?"_s));
    desktop.type(u"Sam"_s);
    desktop.key(u"Return"_s);
    ASSERT_TRUE(desktop.waitForNoWindow(u"Name?"_s));
    EXPECT_TRUE(QFile::exists(shared + u"/rivers/mindloom.bin"_s));

    // the options now ask for the password; a wrong one is told and opens
    // nothing
    desktop.key(u"ctrl+shift+o"_s);
    ASSERT_TRUE(desktop.waitForWindow(u"Password?"_s));
    desktop.type(u"wrong"_s);
    desktop.key(u"Return"_s);
    ASSERT_TRUE(desktop.waitForNoWindow(u"Password?"_s));
    // after the password's many rounds, slow in a checking build
    ASSERT_TRUE(desktop.waitForWindowCount(u"mindloom"_s, 2, 60000)) << "the wrong password was not told";
    desktop.saveScreenshot(u"wrong-password"_s);
    desktop.key(u"Return"_s);
    ASSERT_TRUE(desktop.waitForWindowCount(u"mindloom"_s, 1));
    EXPECT_FALSE(desktop.waitForWindow(u"Teacher Options"_s, 1500));
    ASSERT_TRUE(exitWithYes(desktop, *window));

    // with the French language file beside the program, the right password
    // opens the options in French
    ASSERT_TRUE(QFile::copy(QStringLiteral(MINDLOOM_SOURCE_DIR "/assets/lang/fr/lang.txt"),
                            desktop.programFolder() + u"/lang.txt"_s));
    ASSERT_TRUE(desktop.startMindloom());
    ASSERT_TRUE(desktop.closeStartScreen());
    desktop.key(u"ctrl+shift+o"_s);
    ASSERT_TRUE(desktop.waitForWindow(u"Mot de passe ?"_s)) << "the password question did not come in French";
    desktop.type(u"barn owl"_s);
    desktop.key(u"Return"_s);
    EXPECT_TRUE(desktop.waitForWindow(u"Options de l'enseignant"_s, 60000)) << "the options did not open in French";
    desktop.saveScreenshot(u"teacher-options-french"_s);
}

} // namespace
