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

// Where the faded colours below the typing point lie.
QRect fadedArea(const QImage &shot, QPoint at)
{
    QRect area;
    for (int y = at.y() + 10; y < at.y() + 140; ++y) {
        for (int x = at.x() - 60; x < at.x() + 200; ++x) {
            if (isFadedColour(shot.pixel(x, y)))
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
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
    const QImage offered = desktop.waitForScreen([&](const QImage &s) { return fadedArea(s, at).width() > 20; });
    desktop.saveScreenshot(u"starterclipart-offered"_s);
    const QRect offer = fadedArea(offered, at);
    ASSERT_GT(offer.width(), 20);

    desktop.click(offer.center());
    std::optional<storage::IdeaRecord> idea;
    for (int i = 0; i < 50 && !(idea = onlyIdea(program + u"/data"_s)); ++i)
        desktop.settle(100);
    ASSERT_TRUE(idea);
    desktop.saveScreenshot(u"starterclipart-taken"_s);
    EXPECT_EQ(idea->text, u"my big dog");
    EXPECT_TRUE(idea->hasPicture);
    EXPECT_EQ(idea->picRelFileName, u"CLIPanimals/dog.svg");
}

} // namespace
