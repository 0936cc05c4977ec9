// A pupil opens a map from the file manager: mindloom starts with the map's
// path, in double quotes, and shows its ideas.
#include "tests/e2e/desktopsession.h"

#include "app/program.h"
#include "platform/fonts.h"
#include "tests/support/printers.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

bool isDark(const QColor &c)
{
    return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}

TEST(MapFromTheCommandLine, ItsIdeasAreOnThePage)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start());

    // The map: two ideas made on a page of the size mindloom will show.
    const QString made = desktop.homeFolder() + u"/made"_s;
    QDir().mkpath(made);
    const QString map = desktop.homeFolder() + u"/My maps/water cycle.mlm"_s;
    QDir().mkpath(desktop.homeFolder() + u"/My maps"_s);
    const QSize page(1280, 800 - 44 - 32);
    const QPoint places[] = {{300, 200}, {900, 500}};
    {
        platform::installFontSubstitutions();
        app::Program maker(made);
        maker.readSettingsFile();
        maker.workingFolder().path = made;
        maker.view().pageSize = page;
        maker.settings().FurthestDist2LinkNewNode2SQ = 0;
        for (const QPoint &p : places) {
            maker.document().createIdea(p);
            maker.document().commitTyping(u"cloud"_s);
        }
        maker.saveMapFile(map, 16777215);
    }

    ASSERT_TRUE(desktop.startMindloom({u"\""_s + map + u"\""_s}));
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom"_s)) << desktop.mindloomOutput().toStdString();
    // each idea's box crosses the row through its centre (page below the toolbar)
    auto boxAt = [](const QImage &shot, QPoint p) {
        int dark = 0;
        for (int x = p.x() - 60; x <= p.x() + 60; ++x)
            dark += isDark(shot.pixelColor(x, p.y() + 44)) ? 1 : 0;
        return dark >= 4;
    };
    // the page as it settles: both ideas where they were made, nothing
    // between them (a window still coming up may pass over the middle)
    const QImage shot = desktop.waitForScreen(
        [&](const QImage &s) { return boxAt(s, places[0]) && boxAt(s, places[1]) && !boxAt(s, {600, 350}); });
    desktop.saveScreenshot(u"map-from-command-line"_s);
    EXPECT_TRUE(boxAt(shot, places[0]));
    EXPECT_TRUE(boxAt(shot, places[1]));
    EXPECT_FALSE(boxAt(shot, {600, 350}));
    // the map was unpacked into the program's own data folder
    EXPECT_EQ(QDir(desktop.programFolder() + u"/data"_s).entryList({u"n*.txt"_s}, QDir::Files).size(), 2);
    // and no start screen came in between
    EXPECT_FALSE(desktop.waitForWindow(u"mindloom - start"_s, 1000));
}

TEST(StartScreen, NewMapThenNewKeepsItAsUnsaved)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start());
    const QString documents = desktop.homeFolder() + u"/Documents"_s;
    QDir().mkpath(documents);

    ASSERT_TRUE(desktop.startMindloom());
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom"_s)) << desktop.mindloomOutput().toStdString();
    const std::optional<QRect> start = desktop.waitForStartScreen();
    ASSERT_TRUE(start);
    desktop.saveScreenshot(u"start-screen"_s);
    // "New concept map", the top one of the five
    desktop.click(start->topLeft() + QPoint(424 + 100, 72 + 28));
    ASSERT_TRUE(desktop.waitForNoWindow(u"mindloom - start"_s));

    // a typing box in the middle of the page
    const QPoint middle(640, 44 + (800 - 44 - 32) / 2);
    const auto typing = [&](const QImage &shot) { return shot.pixelColor(middle) == QColor(0xFF, 0xFF, 0xC0); };
    ASSERT_TRUE(typing(desktop.waitForScreen(typing)));
    desktop.type(u"sun"_s);
    // New, then "No" to "Save?"
    desktop.click({8 + 18, 4 + 18});
    const std::optional<QRect> question = desktop.waitForWindow(u"Save?"_s);
    ASSERT_TRUE(question);
    desktop.click(question->topLeft() + QPoint(144 + 48, 140 + 36));
    ASSERT_TRUE(desktop.waitForNoWindow(u"Save?"_s));
    // the pupil is told where the map went, in a message box, and answers
    // it with Enter
    ASSERT_TRUE(desktop.waitForWindowCount(u"mindloom"_s, 2)) << "no word on where the map went";
    ASSERT_TRUE(desktop.answerMessageWithEnter(u"mindloom"_s));

    // the map is kept as unsaved.mlm, and the start screen is back
    EXPECT_TRUE(desktop.waitForStartScreen());
    const QString unsaved = documents + u"/unsaved.mlm"_s;
    ASSERT_TRUE(QFile::exists(unsaved));
    // it holds the idea that was typed
    const QString check = desktop.homeFolder() + u"/check"_s;
    {
        app::Program reader(check);
        reader.readSettingsFile();
        reader.workingFolder().localDataFolder = check + u"/data"_s;
        reader.view().pageSize = {1280, 800 - 44 - 32};
        reader.openMapFile(unsaved);
        ASSERT_EQ(reader.ideas().numideas(), 1);
        EXPECT_EQ(reader.ideas().idea(1)->frame.text(), u"sun");
    }
}

} // namespace
