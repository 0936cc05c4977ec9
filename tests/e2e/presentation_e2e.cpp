// A pupil presents a five-idea map from its first idea through the
// "Connect" menu, reveals two levels, draws on the page with a felt pen and
// stops: every idea comes back, the drawing goes, and the records in the
// data folder are what they were.
#include "tests/e2e/desktopsession.h"

#include "look/artwork.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using testsupport::isTypingBox;

constexpr int kPageTop = 44;
// The presentation buttons' sign, in the dark blue of the bars.
const QColor kSignBlue(0x00, 0x00, 0x80);

QMap<QString, QByteArray> records(const QString &folder)
{
    QMap<QString, QByteArray> found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            found.insert(name, file.readAll());
    }
    return found;
}

bool ideaAt(const QImage &shot, QPoint centre)
{
    return testsupport::ideaAt(shot, centre, 45);
}

// The sign of a presentation button on the row between two ideas; none
// when there is no button there.
std::optional<QPoint> signBetween(const QImage &shot, QPoint from, QPoint to)
{
    for (int x = from.x(); x <= to.x(); ++x) {
        for (int dy = -2; dy <= 2; ++dy) {
            if (shot.pixelColor(x, from.y() + dy) == kSignBlue)
                return QPoint(x, from.y() + dy);
        }
    }
    return std::nullopt;
}

TEST(Presentation, RevealsTwoLevelsDrawsAndStopsWithTheMapUntouched)
{
    testsupport::DesktopSession desktop;
    const std::optional<QRect> window = desktop.startOnEmptyPage();
    ASSERT_TRUE(window) << desktop.mindloomOutput().toStdString();
    const QString data = desktop.programFolder() + u"/data"_s;

    // A chain of four with a fifth below the second; each new idea links
    // to the nearest one typed before it.
    const QPoint a(300, 300), b(440, 300), c(580, 300), d(720, 300), e(440, 440);
    for (const auto &[at, word] : {std::pair{a, u"sun"_s}, {b, u"sea"_s}, {c, u"sky"_s}, {d, u"owl"_s}, {e, u"fox"_s}}) {
        desktop.click(at);
        ASSERT_TRUE(isTypingBox(desktop.waitForScreen([&](const QImage &s) { return isTypingBox(s, at + QPoint(10, 0)); }),
                                at + QPoint(10, 0)));
        desktop.type(word);
        desktop.key(u"Return"_s);
        ASSERT_TRUE(ideaAt(desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, at); }), at));
    }
    // The first idea becomes the current one.
    desktop.click(a);
    ASSERT_TRUE(desktop.waitForScreen([&](const QImage &s) { return isTypingBox(s, a + QPoint(10, 0)); }).width() > 0);
    desktop.key(u"Escape"_s);
    desktop.settle(300);
    const QMap<QString, QByteArray> before = records(data);
    ASSERT_EQ(before.size(), 9);
    const QImage full = desktop.screenshot();
    const QColor paper = full.pixelColor(200, 600);

    // "Connect", then "Present my ideas", the menu's seventh line: below the
    // heading, the three programs, "My next program..." and the export
    // ("Connect to" shows only while other programs run).
    const int exitLeft = window->right() + 1 - look::artwork::exitButton().width() - 4;
    const int minimiseLeft = exitLeft - look::artwork::minimiseButton().width() - 3;
    desktop.click({minimiseLeft - 8 - 18, window->top() + 4 + 18});
    desktop.settle(300);
    desktop.click({window->right() - 4 - 90, window->top() + kPageTop + 6 + 6 * 32 + 16});
    QImage shot = desktop.waitForScreen([&](const QImage &s) { return !ideaAt(s, b) && signBetween(s, a, b); });
    ASSERT_TRUE(ideaAt(shot, a));
    ASSERT_FALSE(ideaAt(shot, d));

    // Two levels: the sea from the sun, the sky from the sea.
    desktop.click(*signBetween(shot, a, b));
    shot = desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, b) && signBetween(s, b, c); });
    ASSERT_TRUE(signBetween(shot, b, c));
    desktop.click(*signBetween(shot, b, c));
    shot = desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, c); });
    desktop.saveScreenshot(u"presentation-two-levels"_s);
    EXPECT_TRUE(ideaAt(shot, a));
    EXPECT_TRUE(ideaAt(shot, b));
    EXPECT_TRUE(ideaAt(shot, c));
    EXPECT_FALSE(ideaAt(shot, d));
    EXPECT_FALSE(ideaAt(shot, e));
    // The links between shown ideas show; the sky-owl and sea-fox links do not.
    EXPECT_NE(shot.pixelColor(510, 300), paper);
    EXPECT_EQ(shot.pixelColor(650, 300), paper);
    EXPECT_EQ(shot.pixelColor(440, 370), paper);

    // The felt pens: the small pen at the text-size buttons opens the case,
    // whose open pen is red.
    const int pageBottom = window->bottom() + 1 - 32;
    desktop.click({window->left() + 36 + 34 + 16, pageBottom - 2 - 32 + 8});
    desktop.settle(300);
    desktop.drag({300, 600}, {700, 600});
    shot = desktop.waitForScreen([&](const QImage &s) { return s.pixelColor(500, 600) == QColor(0xFF, 0x00, 0x00); });
    desktop.saveScreenshot(u"presentation-felt-pen"_s);
    EXPECT_EQ(shot.pixelColor(500, 600), QColor(0xFF, 0x00, 0x00));

    // Stop, in the middle of the presentation bar.
    desktop.click({window->left() + window->width() / 2, window->top() + 22});
    shot = desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, d) && ideaAt(s, e); });
    desktop.saveScreenshot(u"presentation-stopped"_s);
    for (const QPoint &at : {a, b, c, d, e})
        EXPECT_TRUE(ideaAt(shot, at));
    EXPECT_NE(shot.pixelColor(650, 300), paper);
    EXPECT_EQ(shot.pixelColor(500, 600), paper);
    EXPECT_EQ(records(data), before);
}

} // namespace
