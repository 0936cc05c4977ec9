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
        maker.state().workingFolder = made;
        maker.state().pageSize = page;
        maker.settings().FurthestDist2LinkNewNode2SQ = 0;
        for (const QPoint &p : places) {
            maker.ideas().createIdea(p);
            maker.ideas().setTypedText(u"cloud"_s);
            maker.ideas().commitIdeaText();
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
    const QImage shot = desktop.waitForScreen(
        [&](const QImage &s) { return boxAt(s, places[0]) && boxAt(s, places[1]); });
    desktop.saveScreenshot(u"map-from-command-line"_s);
    EXPECT_TRUE(boxAt(shot, places[0]));
    EXPECT_TRUE(boxAt(shot, places[1]));
    EXPECT_FALSE(boxAt(shot, {600, 350}));
    // the map was unpacked into the program's own data folder
    EXPECT_EQ(QDir(desktop.programFolder() + u"/data"_s).entryList({u"n*.txt"_s}, QDir::Files).size(), 2);
}

} // namespace
