// A fresh program folder with the clipart and word list that the build
// makes beside the program: a pupil types "my big dog" into a new idea, is
// offered the first dog of the word list, faded, under the idea, and clicks
// it; the idea keeps the dog's vector picture as a clipart reference.
#include "tests/e2e/desktopsession.h"

#include "storage/recordformat.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::optional<storage::IdeaRecord> onlyIdea(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({u"n*.txt"_s}, QDir::Files);
    if (names.size() != 1)
        return std::nullopt;
    QFile file(QDir(folder).filePath(names.first()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return storage::readIdeaRecord(file.readAll());
}

// A faded picture has every channel at least C0; its colours stay colours.
bool isFadedColour(QRgb p)
{
    return qRed(p) >= 0xC0 && qGreen(p) >= 0xC0 && qBlue(p) >= 0xC0 && !(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
}

// The leftmost faded colour below the idea's frame (the typing box's light
// yellow and the frame's smoothed edge would pass for one): a point of the
// first offer, as the offers stand side by side from left to right.
std::optional<QPoint> firstOffer(const QImage &shot, QPoint at)
{
    // The frame's bottom edge, left of where the offers begin.
    int below = at.y();
    for (int y = at.y(); y < at.y() + 40; ++y) {
        if (shot.pixel(at.x() - 20, y) != qRgb(255, 255, 255))
            below = y + 2;
    }
    for (int x = at.x() - 60; x < at.x() + 200; ++x) {
        for (int y = below; y < at.y() + 140; ++y) {
            if (isFadedColour(shot.pixel(x, y)))
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

TEST(StarterClipart, MyBigDogIsOfferedADogAndTakesIt)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start());
    const QString program = desktop.programFolder();
    const QString built = QStringLiteral(MINDLOOM_PROGRAM_FOLDER);
    ASSERT_TRUE(QFile::copy(built + u"/tagwords.txt"_s, program + u"/tagwords.txt"_s));
    ASSERT_TRUE(QFile::link(built + u"/clipart"_s, program + u"/clipart"_s));

    ASSERT_TRUE(desktop.startMindloom());
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom"_s)) << desktop.mindloomOutput().toStdString();
    ASSERT_TRUE(desktop.closeStartScreen());
    const QPoint at(400, 300);
    desktop.click(at);
    ASSERT_TRUE(testsupport::isTypingBox(
        desktop.waitForScreen([&](const QImage &s) { return testsupport::isTypingBox(s, at + QPoint(10, 0)); }),
        at + QPoint(10, 0)));
    desktop.type(u"my big dog"_s);
    const QImage offered = desktop.waitForScreen([&](const QImage &s) { return firstOffer(s, at).has_value(); });
    desktop.saveScreenshot(u"builtclipart-offered"_s);
    const std::optional<QPoint> offer = firstOffer(offered, at);
    ASSERT_TRUE(offer);

    desktop.click(*offer);
    std::optional<storage::IdeaRecord> idea;
    // The text is written as it is committed, the picture just after.
    for (int i = 0; i < 50 && !((idea = onlyIdea(program + u"/data"_s)) && idea->hasPicture); ++i)
        desktop.settle(100);
    ASSERT_TRUE(idea);
    desktop.saveScreenshot(u"builtclipart-taken"_s);
    EXPECT_EQ(idea->text, u"my big dog");
    EXPECT_TRUE(idea->hasPicture);
    EXPECT_EQ(idea->picRelFileName, u"CLIPanimals/dog.svg");
}

} // namespace
