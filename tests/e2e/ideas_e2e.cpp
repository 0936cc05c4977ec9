// A pupil writes three ideas by clicking the page and typing, then drops
// one of them into the bin.
#include "tests/e2e/desktopsession.h"

#include "tests/support/printers.h"

#include <QThread>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using testsupport::darkPixelsAround;
using testsupport::isTypingBox;

// The page starts under the 44-pixel toolbar; the bin sits 8 pixels in from
// the page's bottom right corner and is 56 by 64.
constexpr int kPageTop = 44;

TEST(IdeasOnThePage, ThreeIdeasOneIntoTheBin)
{
    testsupport::DesktopSession desktop;
    const std::optional<QRect> window = desktop.startOnEmptyPage();
    ASSERT_TRUE(window) << desktop.mindloomOutput().toStdString();

    const QPoint places[] = {{300, 250}, {700, 300}, {450, 550}};
    const QString words[] = {u"volcano"_s, u"lava"_s, u"ash"_s};
    for (int i = 0; i < 3; ++i) {
        desktop.click(places[i]);
        // the light yellow typing box opens where the page was clicked
        const QImage opened = desktop.waitForScreen([&](const QImage &shot) { return isTypingBox(shot, places[i] + QPoint(20, 0)); });
        ASSERT_TRUE(isTypingBox(opened, places[i] + QPoint(20, 0))) << "no typing box at idea " << i;
        desktop.type(words[i]);
    }
    desktop.key(u"Return"_s);
    const QImage written = desktop.waitForScreen([&](const QImage &shot) { return !isTypingBox(shot, places[2] + QPoint(20, 0)); });
    for (const QPoint &p : places)
        EXPECT_GE(darkPixelsAround(written, p), 4) << p.x() << "," << p.y();

    // drag "lava" onto the bin at the page's bottom right
    const QPoint bin(window->right() - 8 - 28, window->bottom() - 32 - 8 - 32);
    ASSERT_GT(bin.y(), kPageTop);
    desktop.drag(places[1], bin);
    // the program gets the drag's last events a moment after xdotool sends them
    const QImage after = desktop.waitForScreen([&](const QImage &shot) {
        return darkPixelsAround(shot, places[1]) == 0 && darkPixelsAround(shot, bin) == 0;
    });
    desktop.saveScreenshot(u"ideas-after-bin"_s);

    EXPECT_GE(darkPixelsAround(after, places[0]), 4);
    EXPECT_GE(darkPixelsAround(after, places[2]), 4);
    EXPECT_EQ(darkPixelsAround(after, places[1]), 0);
    // and it was not left lying on the bin either: an idea there would show
    // its black outline and text across the bin
    EXPECT_EQ(darkPixelsAround(after, bin), 0);
}

} // namespace
