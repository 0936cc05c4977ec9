// A pupil writes three ideas by clicking the page and typing, then drops
// one of them into the bin.
#include "tests/e2e/desktopsession.h"

#include "tests/support/printers.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The page starts under the 44-pixel toolbar; the bin sits 8 pixels in from
// the page's bottom right corner and is 56 by 64.
constexpr int kPageTop = 44;

// Counts the pixels of the box outline colour (black) along a row: an idea
// box drawn there crosses it with its two side edges.
int darkPixelsAround(const QImage &shot, QPoint centre)
{
    int dark = 0;
    for (int x = centre.x() - 80; x <= centre.x() + 80; ++x) {
        const QColor c = shot.pixelColor(x, centre.y());
        dark += (c.red() < 80 && c.green() < 80 && c.blue() < 80) ? 1 : 0;
    }
    return dark;
}

TEST(IdeasOnThePage, ThreeIdeasOneIntoTheBin)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start());
    ASSERT_TRUE(desktop.startMindloom());
    const std::optional<QRect> window = desktop.waitForWindow(u"mindloom"_s);
    ASSERT_TRUE(window) << desktop.mindloomOutput().toStdString();

    const QPoint places[] = {{300, 250}, {700, 300}, {450, 550}};
    const QString words[] = {u"volcano"_s, u"lava"_s, u"ash"_s};
    for (int i = 0; i < 3; ++i) {
        desktop.click(places[i]);
        QThread::msleep(200);
        desktop.type(words[i]);
    }
    desktop.key(u"Return"_s);
    QThread::msleep(300);
    const QImage written = desktop.screenshot();
    for (const QPoint &p : places)
        EXPECT_GE(darkPixelsAround(written, p), 4) << p.x() << "," << p.y();

    // drag "lava" onto the bin at the page's bottom right
    const QPoint bin(window->right() - 8 - 28, window->bottom() - 32 - 8 - 32);
    ASSERT_GT(bin.y(), kPageTop);
    desktop.drag(places[1], bin);
    QThread::msleep(300);
    const QImage after = desktop.screenshot();
    desktop.saveScreenshot(u"ideas-after-bin"_s);

    EXPECT_GE(darkPixelsAround(after, places[0]), 4);
    EXPECT_GE(darkPixelsAround(after, places[2]), 4);
    EXPECT_EQ(darkPixelsAround(after, places[1]), 0);
    // nothing was left near the bin either: the page around it is white
    EXPECT_EQ(after.pixelColor(bin.x() - 70, bin.y()), QColor(Qt::white));
}

} // namespace
