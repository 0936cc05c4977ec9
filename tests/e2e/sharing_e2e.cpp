// Two pupils at two computers build one map: two real mindloom processes,
// each on a desktop of its own, sharing one network folder.
#include "tests/e2e/desktopsession.h"

#include "common/textfile.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPageTop = 44;
constexpr int kRefreshMs = 2000;
// What the pupil may wait for another's change: one poll interval and a
// second, and the time a screenshot of the desktop takes.
constexpr int kSeenWithinMs = kRefreshMs + 1000 + 700;

bool isDark(const QColor &c)
{
    return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}

// Dark pixels (box outline, text) on the row through an idea's centre.
int darkPixelsAround(const QImage &shot, QPoint pagePoint)
{
    int dark = 0;
    const int y = pagePoint.y() + kPageTop;
    for (int x = pagePoint.x() - 40; x <= pagePoint.x() + 40; ++x)
        dark += isDark(shot.pixelColor(x, y)) ? 1 : 0;
    return dark;
}

// Something other than the white page across a few rows at a point: a
// link passing through.
bool lineThrough(const QImage &shot, QPoint pagePoint)
{
    for (int dy = -3; dy <= 3; ++dy) {
        if (shot.pixelColor(pagePoint.x(), pagePoint.y() + kPageTop + dy) != QColor(Qt::white))
            return true;
    }
    return false;
}

class Pupil
{
public:
    bool start(const QString &sharedRoot)
    {
        if (!desktop.start())
            return false;
        common::writeTextFileLines(desktop.programFolder() + u"/mindloom.ini"_s,
                                   {u"rootSharedFolder="_s + sharedRoot,
                                    u"RefreshIntervalMS="_s + QString::number(kRefreshMs)});
        return desktop.startMindloom() && desktop.waitForWindow(u"mindloom"_s).has_value();
    }
    // The start screen's sharing choice, then "New:" with a name or "Join
    // in:" with the first map listed, then the pupil's name.
    bool share(const QString &newMap, const QString &name)
    {
        const std::optional<QRect> start = desktop.waitForStartScreen();
        if (!start)
            return false;
        desktop.click(start->topLeft() + QPoint(424 + 100, 276 + 28));
        const std::optional<QRect> form = desktop.waitForWindow(u"Share"_s);
        if (!form)
            return false;
        if (newMap.isEmpty()) {
            desktop.click(form->topLeft() + QPoint(188 + 60, 116 + 10));
        } else {
            desktop.click(form->topLeft() + QPoint(104 + 100, 74 + 10));
            desktop.type(newMap);
        }
        desktop.click(form->topLeft() + QPoint(104 + 48, 266 + 36));
        if (!desktop.waitForWindow(u"Name?"_s))
            return false;
        desktop.type(name);
        desktop.key(u"Return"_s);
        return desktop.waitForNoWindow(u"Name?"_s);
    }
    void write(QPoint pagePoint, const QString &word)
    {
        desktop.click(pagePoint + QPoint(0, kPageTop));
        desktop.waitForScreen([&](const QImage &shot) {
            return shot.pixelColor(pagePoint + QPoint(20, kPageTop)) == QColor(0xFF, 0xFF, 0xC0);
        });
        desktop.type(word);
        desktop.key(u"Return"_s);
    }
    QPoint toScreen(QPoint pagePoint) const { return pagePoint + QPoint(0, kPageTop); }

    testsupport::DesktopSession desktop;
};

TEST(SharedMap, TwoPupilsOneMap)
{
    QTemporaryDir network;
    const QString root = network.filePath(u"shared"_s);
    QDir().mkpath(root);
    Pupil ann;
    Pupil ben;
    ASSERT_TRUE(ann.start(root)) << ann.desktop.mindloomOutput().toStdString();
    ASSERT_TRUE(ben.start(root)) << ben.desktop.mindloomOutput().toStdString();

    // Ann starts "Weather"; Ben joins it from the list.
    ASSERT_TRUE(ann.share(u"Weather"_s, u"Ann"_s));
    ASSERT_TRUE(QFile::exists(root + u"/Weather/mindloom.bin"_s));
    ASSERT_TRUE(ben.share(QString(), u"Ben"_s));

    // Ann writes three ideas and links the first two.
    const QPoint sun(300, 250);
    const QPoint rain(700, 250);
    const QPoint wind(500, 500);
    ann.write(sun, u"sun"_s);
    ann.write(rain, u"rain"_s);
    ann.write(wind, u"wind"_s);
    ann.desktop.drag(ann.toScreen(sun + QPoint(50, 0)), ann.toScreen(rain));
    const QPoint between((sun.x() + rain.x()) / 2, sun.y());
    const QImage annDone = ann.desktop.waitForScreen([&](const QImage &shot) { return lineThrough(shot, between); });
    ann.desktop.saveScreenshot(u"shared-ann"_s);
    ASSERT_TRUE(lineThrough(annDone, between));

    QElapsedTimer waited;
    waited.start();
    const auto allThere = [&](const QImage &shot) {
        return darkPixelsAround(shot, sun) >= 4 && darkPixelsAround(shot, rain) >= 4 &&
               darkPixelsAround(shot, wind) >= 4 && lineThrough(shot, between);
    };
    const QImage benSees = ben.desktop.waitForScreen(allThere, kSeenWithinMs);
    ben.desktop.saveScreenshot(u"shared-ben"_s);
    EXPECT_TRUE(allThere(benSees)) << "Ben saw Ann's map after " << waited.elapsed() << " ms";

    // Ben cannot move Ann's idea.
    const QPoint away(500, 400);
    ben.desktop.drag(ben.toScreen(wind), ben.toScreen(away));
    const QImage afterDrag = ben.desktop.waitForScreen(
        [&](const QImage &shot) { return darkPixelsAround(shot, away) > 0; }, 1000);
    EXPECT_GE(darkPixelsAround(afterDrag, wind), 4);
    EXPECT_EQ(darkPixelsAround(afterDrag, away), 0);

    // Ben's idea reaches Ann.
    const QPoint cloud(900, 450);
    ben.write(cloud, u"cloud"_s);
    const QImage annSees = ann.desktop.waitForScreen(
        [&](const QImage &shot) { return darkPixelsAround(shot, cloud) >= 4; }, kSeenWithinMs);
    EXPECT_GE(darkPixelsAround(annSees, cloud), 4);

    // Ann puts "sun" in the bin: it goes from Ben's page with its link.
    const std::optional<QRect> annWindow = ann.desktop.waitForWindow(u"mindloom"_s);
    ASSERT_TRUE(annWindow);
    const QPoint bin(annWindow->right() - 8 - 28, annWindow->bottom() - 32 - 8 - 32);
    ann.desktop.drag(ann.toScreen(sun), bin);
    const auto sunGone = [&](const QImage &shot) {
        return darkPixelsAround(shot, sun) == 0 && !lineThrough(shot, between);
    };
    ASSERT_TRUE(sunGone(ann.desktop.waitForScreen(sunGone)));
    const QImage benAfter = ben.desktop.waitForScreen(sunGone, kSeenWithinMs + 1000);
    EXPECT_TRUE(sunGone(benAfter));
    EXPECT_GE(darkPixelsAround(benAfter, rain), 4);

    // Ben stops sharing through the sign on his toolbar: "No" to keeping on,
    // then OK; everything stays on his page, now in his own data folder.
    ben.desktop.click({280 + 18, 4 + 18});
    const QRect question((1280 - 348) / 2, (800 - 322) / 2, 348, 322);
    const auto dialogShown = [&](const QImage &shot) {
        return shot.pixelColor(question.left() + 10, question.bottom() - 10) == QColor(0xC0, 0xC0, 0xC0);
    };
    // The message with OK alone has the green tick in the middle, where the
    // question has a gap between Yes and No.
    const auto okShown = [&](const QImage &shot) {
        for (int x = -12; x <= 12; ++x) {
            const QColor c = shot.pixelColor(question.left() + 172 + x, question.top() + 244);
            if (c.green() > 120 && c.red() < 120 && c.blue() < 120)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(dialogShown(ben.desktop.waitForScreen(dialogShown)));
    ben.desktop.click(question.topLeft() + QPoint(188 + 48, 220 + 36));
    ASSERT_TRUE(okShown(ben.desktop.waitForScreen(okShown)));
    ben.desktop.click(question.topLeft() + QPoint(124 + 48, 220 + 36));
    const QImage benAlone = ben.desktop.waitForScreen([&](const QImage &shot) { return !dialogShown(shot); });
    ben.desktop.saveScreenshot(u"shared-ben-alone"_s);
    for (const QPoint &p : {rain, wind, cloud})
        EXPECT_GE(darkPixelsAround(benAlone, p), 4) << p.x() << "," << p.y();
    const QDir benData(ben.desktop.programFolder() + u"/data"_s);
    EXPECT_EQ(benData.entryList({u"n*.txt"_s}, QDir::Files).size(), 3);

    // Ann's later ideas no longer reach him.
    const QPoint hail(200, 550);
    ann.write(hail, u"hail"_s);
    const QImage benLater = ben.desktop.waitForScreen(
        [&](const QImage &shot) { return darkPixelsAround(shot, hail) > 0; }, kSeenWithinMs);
    EXPECT_EQ(darkPixelsAround(benLater, hail), 0);
}

} // namespace
