// A pupil types "my big dog" with a word list and a little clipart beside
// the program: the dog is offered under the idea, and a click puts it into
// the idea; then a dot drawn in "Properties" and "Yes" give the idea its own
// 48 × 48 picture, which Ctrl+Z takes away again.
#include "tests/e2e/desktopsession.h"

#include "common/textfile.h"
#include "storage/recordformat.h"
#include "tests/wmf/wmfwriter.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The only idea record of the data folder: its file name and record.
std::optional<std::pair<QString, storage::IdeaRecord>> onlyIdea(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({u"n*.txt"_s}, QDir::Files);
    if (names.size() != 1)
        return std::nullopt;
    QFile file(QDir(folder).filePath(names.first()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto record = storage::readIdeaRecord(file.readAll());
    if (!record)
        return std::nullopt;
    return std::pair{names.first(), *record};
}

// The faded red of an offered red picture.
bool isFadedRed(QRgb p)
{
    return qRed(p) == 0xFF && qGreen(p) == 0xC0 && qBlue(p) == 0xC0;
}

TEST(Pictures, AnOfferedDogThenADrawnDotThenUndo)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start());
    const QString program = desktop.programFolder();
    // The clipart: a red preview and, as vector clipart is asked for, a
    // blue metafile of the same name.
    ASSERT_TRUE(QDir().mkpath(program + u"/clipart/animals"_s));
    QImage preview(96, 48, QImage::Format_RGB32);
    preview.fill(Qt::red);
    ASSERT_TRUE(preview.save(program + u"/clipart/animals.bmp"_s));
    ASSERT_TRUE(preview.save(program + u"/clipart/animals/dog.bmp"_s));
    testsupport::WmfWriter wmf;
    wmf.record(0x020B, {0, 0});
    wmf.record(0x020C, {48, 96});
    wmf.record(0x02FC, {0, 0x0000, 0x00FF, 0});
    wmf.record(0x012D, {0});
    wmf.record(0x041B, {48, 96, 0, 0});
    QFile vector(program + u"/clipart/animals/dog.wmf"_s);
    ASSERT_TRUE(vector.open(QIODevice::WriteOnly));
    vector.write(wmf.bytes());
    vector.close();
    ASSERT_TRUE(common::writeTextFileLines(program + u"/tagwords.txt"_s, {u"1"_s, u"dog,animals\\dog.bmp"_s}));

    ASSERT_TRUE(desktop.startMindloom());
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom"_s)) << desktop.mindloomOutput().toStdString();
    ASSERT_TRUE(desktop.closeStartScreen());
    const QString data = program + u"/data"_s;

    const QPoint at(400, 300);
    desktop.click(at);
    ASSERT_TRUE(testsupport::isTypingBox(
        desktop.waitForScreen([&](const QImage &s) { return testsupport::isTypingBox(s, at + QPoint(10, 0)); }),
        at + QPoint(10, 0)));
    desktop.type(u"my big dog"_s);
    // The offer: faded, below the idea, a little right of its centre.
    const auto findOffers = [&](const QImage &shot) {
        QList<QPoint> found;
        for (int x = at.x() - 100; x < at.x() + 300; ++x) {
            for (int y = at.y(); y < at.y() + 120; ++y) {
                if (isFadedRed(shot.pixel(x, y))) {
                    found.append({x, y});
                    x += 60; // the next offer starts at least a button further
                    break;
                }
            }
        }
        return found;
    };
    const QImage offered = desktop.waitForScreen([&](const QImage &s) { return !findOffers(s).isEmpty(); });
    desktop.saveScreenshot(u"pictures-offered"_s);
    const QList<QPoint> offers = findOffers(offered);
    ASSERT_FALSE(offers.isEmpty());
    EXPECT_LE(offers.size(), 3);

    desktop.click(offers.first() + QPoint(10, 10));
    // The text is written as the typing ends, the picture a moment later.
    std::optional<std::pair<QString, storage::IdeaRecord>> idea;
    for (int i = 0; i < 50 && !((idea = onlyIdea(data)) && idea->second.hasPicture); ++i)
        desktop.settle(100);
    ASSERT_TRUE(idea);
    EXPECT_EQ(idea->second.text, u"my big dog");
    EXPECT_TRUE(idea->second.picRelFileName.startsWith(u"CLIP"_s)) << idea->second.picRelFileName.toStdString();
    EXPECT_TRUE(idea->second.hasPicture);
    desktop.saveScreenshot(u"pictures-taken"_s);

    // A dot in "Properties": the first release wakes the drawing surface.
    const QPoint centre(qRound(idea->second.x * 1280), 44 + qRound(idea->second.y * (800 - 44 - 32)));
    desktop.click(centre, 3);
    const std::optional<QRect> form = desktop.waitForWindow(u"Properties"_s);
    ASSERT_TRUE(form) << desktop.mindloomOutput().toStdString();
    const QPoint paper = form->topLeft() + QPoint(10 + 84 + 120, 152 + 4 + 120);
    desktop.click(paper);
    // Beyond the double-click time, so that the second click sets a dot.
    desktop.settle(900);
    desktop.click(paper);
    desktop.settle(300);
    desktop.saveScreenshot(u"pictures-dot"_s);
    const QImage dot = desktop.screenshot();
    EXPECT_EQ(dot.pixel(paper), qRgb(255, 0, 0)) << "a red dot of the first pen";
    desktop.click(form->topLeft() + QPoint(382 + 48, 422 + 36));
    ASSERT_TRUE(desktop.waitForNoWindow(u"Properties"_s));
    const QString bitmap = QDir(data).filePath(idea->first.chopped(4) + u".bmp"_s);
    ASSERT_TRUE(QFile::exists(bitmap));
    EXPECT_EQ(QImage(bitmap).size(), QSize(48, 48));
    EXPECT_EQ(onlyIdea(data)->second.picRelFileName, u"WORK"_s + idea->first.chopped(4) + u".bmp"_s);

    desktop.key(u"ctrl+z"_s);
    for (int i = 0; i < 50 && QFile::exists(bitmap); ++i)
        desktop.settle(100);
    EXPECT_FALSE(QFile::exists(bitmap));
    EXPECT_EQ(onlyIdea(data)->second.picRelFileName, idea->second.picRelFileName);
}

} // namespace
