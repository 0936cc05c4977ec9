// A pupil at a whiteboard: an idea typed only with the on-screen keyboard,
// the window pulled down by its string, and the desktop's panel brought
// back from the bottom bar.
#include "tests/e2e/desktopsession.h"

#include "common/textfile.h"
#include "storage/recordformat.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using testsupport::isTypingBox;

// Height of the program's toolbar in pixels; the string's handle is placed below it.
constexpr int kToolbar = 44;
// Height of the bottom bar; the keyboard button sits just above it, and the panel test clicks in
// its middle.
constexpr int kBottomBar = 32;

// Writes the lines as the program's settings file; each test calls this after the session starts
// and before the program is started, and treats a false return as a failed test.
bool writeSettings(testsupport::DesktopSession &desktop, const QStringList &lines)
{
    return common::writeTextFileLines(desktop.programFolder() + u"/mindloom.ini"_s, lines);
}

// The texts of the idea records in the data folder.
QStringList ideaTexts(testsupport::DesktopSession &desktop)
{
    QStringList texts;
    const QDir data(desktop.programFolder() + u"/data"_s);
    // Only files matching n*.txt are read; one that cannot be opened, or whose bytes do not parse
    // as an idea record, is skipped, so the list holds just the readable idea texts in the folder
    // listing's order.
    for (const QString &name : data.entryList({u"n*.txt"_s}, QDir::Files)) {
        QFile file(data.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (const std::optional<storage::IdeaRecord> record = storage::readIdeaRecord(file.readAll()))
            texts << record->text;
    }
    return texts;
}

TEST(Whiteboard, AnIdeaTypedWithTheOnScreenKeyboard)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start());
    ASSERT_TRUE(writeSettings(desktop, {u"useIWBkeyBd=True"_s}));
    ASSERT_TRUE(desktop.startMindloom());
    const std::optional<QRect> window = desktop.waitForWindow(u"mindloom"_s);
    ASSERT_TRUE(window) << desktop.mindloomOutput().toStdString();
    ASSERT_TRUE(desktop.closeStartScreen());

    const QPoint place(300, 250);
    desktop.click(place);
    // The typing box is looked for 20 pixels right of the click, inside the new box rather than on
    // its edge.
    const QImage opened = desktop.waitForScreen([&](const QImage &shot) { return isTypingBox(shot, place + QPoint(20, 0)); });
    ASSERT_TRUE(isTypingBox(opened, place + QPoint(20, 0)));

    // the keyboard button at the page's bottom centre, 56 by 32
    const int pageBottom = window->top() + window->height() - kBottomBar;
    // The button's centre: 4 pixels above the page's bottom plus half its 32-pixel height, so 20
    // above.
    desktop.click({window->left() + window->width() / 2, pageBottom - 4 - 16});
    desktop.settle(300);
    // the keyboard, centred, 32 above the page's bottom
    const QPoint keyboard(window->left() + (window->width() - 527) / 2, pageBottom - 32 - 252);
    // Offsets from the keyboard's top-left, each a key's corner plus half that key's size;
    // together the five clicks must leave the single idea text checked below.
    const QPoint keys[] = {{12 + 36, 156 + 20}, {108 + 20, 112 + 20}, {312 + 20, 68 + 20}, {308 + 20, 156 + 20},
                           {460 + 28, 112 + 20}};
    desktop.saveScreenshot(u"whiteboard-keyboard"_s);
    for (const QPoint &key : keys) {
        desktop.click(keyboard + key);
        desktop.settle(150);
    }
    // The typing box closing is taken as the sign that the idea was committed, so the record can
    // then be read.
    const QImage typed = desktop.waitForScreen([&](const QImage &shot) { return !isTypingBox(shot, place + QPoint(20, 0)); });
    desktop.saveScreenshot(u"whiteboard-typed"_s);
    EXPECT_FALSE(isTypingBox(typed, place + QPoint(20, 0)));
    EXPECT_EQ(ideaTexts(desktop), QStringList{u"Sun"_s});
}

TEST(Whiteboard, PullingTheStringMovesTheWindowDown)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start({1280, 800}));
    ASSERT_TRUE(writeSettings(desktop, {u"useIWBstring=True"_s}));
    ASSERT_TRUE(desktop.startMindloom());
    const std::optional<QRect> window = desktop.waitForWindow(u"mindloom"_s);
    ASSERT_TRUE(window) << desktop.mindloomOutput().toStdString();
    ASSERT_TRUE(desktop.closeStartScreen());
    EXPECT_EQ(*window, QRect(0, 0, 1280, 800));

    // the string hangs 30 pixels in from the right edge, below the toolbar
    const int stringX = 1280 - 30 + 3;
    const QImage shot = desktop.waitForScreen([&](const QImage &s) { return s.pixelColor(stringX, 300).red() > 0x90; });
    desktop.saveScreenshot(u"whiteboard-string"_s);
    const QColor cord = shot.pixelColor(stringX, 300);
    EXPECT_GT(cord.red(), 0x90);
    EXPECT_LT(cord.blue(), 0x60);
    // A white pixel 20 to the left shows the red belongs to a narrow cord, not to a wide coloured
    // area.
    EXPECT_EQ(shot.pixelColor(stringX - 20, 300), QColor(Qt::white)) << "the page beside it";

    // its handle is below two thirds of the screen; pulled down 200 pixels
    const QPoint handle(stringX, kToolbar + qRound(0.66 * 800) - 40 + 25);
    desktop.drag(handle, handle + QPoint(0, 200));
    desktop.settle(300);
    const std::optional<QRect> pulled = desktop.waitForWindow(u"mindloom"_s);
    ASSERT_TRUE(pulled);
    // The 200-pixel drag moves the window's top by exactly that much, and it stays against the
    // left edge.
    EXPECT_EQ(pulled->top(), 200);
    EXPECT_EQ(pulled->left(), 0);
}

// The window manager's windows from bottom to top.
QStringList stacking(const testsupport::DesktopSession &desktop)
{
    QProcess xprop;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, desktop.display());
    xprop.setProcessEnvironment(env);
    xprop.start(u"xprop"_s, {u"-root"_s, u"_NET_CLIENT_LIST_STACKING"_s});
    // An empty list on timeout or unreadable output lets the caller's polling try again.
    if (!xprop.waitForFinished(5000))
        return {};
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    const qsizetype hash = out.indexOf(u'#');
    if (hash < 0)
        return {};
    QStringList ids;
    // Each hex id is reprinted in hex without prefix or leading zeros, so it compares equal to the
    // panel's id formatted the same way.
    for (const QString &id : out.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
        ids << QString::number(id.trimmed().toULong(nullptr, 16), 16);
    return ids;
}

TEST(Whiteboard, TheBottomBarBringsTheDesktopsPanelAboveTheWindow)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start({1280, 800}));
    // a panel across the top of the screen, as a task bar
    QProcess panel;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, desktop.display());
    panel.setProcessEnvironment(env);
    // The panel helper is given x, y, width and height, and prints its window id as its first
    // output line.
    panel.start(QStringLiteral(MINDLOOM_TEST_DOCK), {u"0"_s, u"0"_s, u"1280"_s, u"30"_s});
    ASSERT_TRUE(panel.waitForReadyRead(5000));
    const QString panelId = QString::number(QString::fromLatin1(panel.readLine()).trimmed().toULong(nullptr, 16), 16);

    // at a whiteboard the window covers the whole screen, panel and all
    ASSERT_TRUE(writeSettings(desktop, {u"useIWBstring=True"_s}));
    ASSERT_TRUE(desktop.startMindloom());
    const std::optional<QRect> window = desktop.waitForWindow(u"mindloom"_s);
    ASSERT_TRUE(window) << desktop.mindloomOutput().toStdString();
    ASSERT_TRUE(desktop.closeStartScreen());
    desktop.settle(300);
    const QStringList before = stacking(desktop);
    ASSERT_TRUE(before.contains(panelId)) << before.join(u' ').toStdString();
    // The stacking list runs bottom to top, so its last entry is the topmost window.
    EXPECT_NE(before.last(), panelId) << "the window starts above the panel";

    // The middle of the bottom bar, 16 pixels above the screen's bottom edge.
    desktop.click({640, 800 - kBottomBar / 2});
    QStringList after;
    // Polls up to 50 times at 100 ms, plus each xprop run, until the panel is topmost.
    for (int tries = 0; tries < 50; ++tries) {
        after = stacking(desktop);
        if (!after.isEmpty() && after.last() == panelId)
            break;
        QThread::msleep(100);
    }
    EXPECT_EQ(after.last(), panelId) << after.join(u' ').toStdString();
    desktop.saveScreenshot(u"whiteboard-panel"_s);

    // The panel is killed and waited for so it does not outlive the session.
    panel.kill();
    panel.waitForFinished(2000);
}

} // namespace
