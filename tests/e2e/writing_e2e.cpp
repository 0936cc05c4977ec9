// A pupil writes beside the map: opens the writing window, types a bold
// word and an idea's text by clicking the idea, saves the map, and the map
// opened in a fresh program folder has the text back with its bold run.
#include "tests/e2e/desktopsession.h"

#include "app/program.h"
#include "platform/fonts.h"
#include "text/richtext.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kToolbar = 44;

TEST(WritingWindow, BoldWordAndClickedIdeaTravelWithTheMap)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start());

    // A map with one idea at the left of the page.
    const QString made = desktop.homeFolder() + u"/made"_s;
    QDir().mkpath(made);
    const QString map = desktop.homeFolder() + u"/volcano.mlm"_s;
    const QPoint idea(300, 200);
    {
        platform::installFontSubstitutions();
        app::Program maker(made);
        maker.readSettingsFile();
        maker.workingFolder().path = made;
        maker.view().pageSize = {1280, 800 - kToolbar - 32};
        maker.document().createIdea(idea);
        maker.document().commitTyping(u"volcano"_s);
        ASSERT_TRUE(maker.saveMapFile(map, 16777215));
    }
    ASSERT_TRUE(desktop.startMindloom({map}));
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom"_s)) << desktop.mindloomOutput().toStdString();
    const auto grey = [](const QImage &shot) { return shot.pixelColor(643, 400) == QColor(0xC0, 0xC0, 0xC0); };
    // The idea is on the page, and no writing window yet.
    ASSERT_FALSE(grey(desktop.waitForScreen([](const QImage &) { return true; }, 2000)));

    // "Text" in the middle of the toolbar opens the writing window at the
    // right half.
    desktop.click({1280 / 2, 4 + 18});
    ASSERT_TRUE(grey(desktop.waitForScreen(grey))) << "no writing window";
    // The text is white and has the focus.
    const QPoint inText(900, 400);
    ASSERT_TRUE(desktop.waitForScreen([&](const QImage &s) { return s.pixelColor(inText) == QColor(Qt::white); }).pixelColor(inText)
                == QColor(Qt::white));
    desktop.click(inText);
    // B, typed, B again.
    const QPoint bold(640 + 6 + 300 + 16, kToolbar + 4 + 16);
    desktop.click(bold);
    desktop.type(u"Hot"_s);
    desktop.click(bold);
    desktop.type(u" "_s);
    // Clicking the idea types its text at the caret: it stands at the same
    // share of the page, now half as wide.
    desktop.click({idea.x() / 2, idea.y() + kToolbar});
    QThread::msleep(500);
    desktop.saveScreenshot(u"writing-window"_s);

    // Save, with the map's own type, under a new name.
    desktop.click({88 + 18, 4 + 18});
    ASSERT_TRUE(desktop.waitForWindow(u"Save"_s));
    const QString saved = desktop.homeFolder() + u"/with text.mlm"_s;
    desktop.type(saved);
    desktop.key(u"Return"_s);
    ASSERT_TRUE(desktop.waitForNoWindow(u"Save"_s));
    for (int i = 0; i < 50 && !QFile::exists(saved); ++i)
        QThread::msleep(100);
    ASSERT_TRUE(QFile::exists(saved));

    // Opened in a fresh program folder, the text is back with its bold run.
    const QString check = desktop.homeFolder() + u"/check"_s;
    app::Program reader(check);
    reader.readSettingsFile();
    reader.workingFolder().localDataFolder = check + u"/data"_s;
    reader.view().pageSize = {1280, 800 - kToolbar - 32};
    bool opened = false;
    reader.openMapFile(saved, &opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(text::plainText(reader.writingText()), u"Hot volcano "_s);
    QTextCursor hot(&reader.writingText());
    hot.setPosition(0);
    hot.setPosition(3, QTextCursor::KeepAnchor);
    EXPECT_EQ(text::selBold(hot), true);
    QTextCursor rest(&reader.writingText());
    rest.setPosition(4);
    rest.setPosition(11, QTextCursor::KeepAnchor);
    EXPECT_EQ(text::selBold(rest), false);
}

} // namespace
