// An idea's own picture file changes with the properties dialog's "Yes":
// one step, whose undo brings back the picture the idea had before, file
// and all, and whose redo the new one.
#include "common/paths.h"
#include "platform/fonts.h"
#include "tests/support/fakehost.h"
#include "tests/support/typing.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QImage plain(QRgb colour)
{
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class IdeaPictures : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::installFontSubstitutions();
        const int slot = testsupport::typeIdea(c.document, {200, 200}, u"dog"_s);
        tag = c.tagOf(slot);
        c.document.setCurrent(tag, true);
        file = common::joinPath(c.host.working.path, tag + u".bmp"_s);
    }
    const map::IdeaFrame &idea() const { return c.ideas.idea(c.ideas.ideaByTag(tag))->frame; }
    // "Yes" on the dialog with the idea as it is and this picture change.
    void answerYes(edit::PictureState state, const QImage &reduced = {})
    {
        map::IdeaFrame preview = idea();
        preview.setHasPicture(state != edit::PictureState::DeleteMe);
        preview.setPicSize(48, 48);
        c.document.applyIdeaProperties(preview, {state, reduced});
    }
    // The colour of the idea's picture file, or nothing without one.
    std::optional<QRgb> fileColour() const
    {
        if (!QFile::exists(file))
            return std::nullopt;
        const QImage image(file);
        EXPECT_EQ(image.size(), QSize(48, 48));
        return image.pixel(10, 10);
    }

    testsupport::FakeCopy c;
    QString tag;
    QString file;
};

TEST_F(IdeaPictures, SavingTwiceAndRemovingAreStepsThatUndoAndRedoTheFile)
{
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    answerYes(edit::PictureState::SaveMe, plain(red));
    EXPECT_EQ(fileColour(), red);
    EXPECT_EQ(idea().picRelFileName, u"WORK"_s + tag + u".bmp"_s);
    EXPECT_TRUE(idea().hasPicture());

    // Drawn again: the record stays the same, the file does not.
    answerYes(edit::PictureState::SaveMe, plain(blue));
    EXPECT_EQ(fileColour(), blue);
    answerYes(edit::PictureState::DeleteMe);
    EXPECT_EQ(fileColour(), std::nullopt);
    EXPECT_FALSE(idea().hasPicture());

    const struct {
        bool undo;
        std::optional<QRgb> colour;
    } walk[] = {{true, blue}, {true, red}, {true, std::nullopt}, {false, red}, {false, blue}, {false, std::nullopt}};
    for (const auto &step : walk) {
        step.undo ? c.document.undo() : c.document.redo();
        EXPECT_EQ(fileColour(), step.colour) << (step.undo ? "undo" : "redo");
        EXPECT_EQ(idea().hasPicture(), step.colour.has_value());
        if (step.colour) {
            EXPECT_EQ(idea().picture.pixel(10, 10), *step.colour) << "the page shows the file's picture";
        }
    }
}

TEST_F(IdeaPictures, AnUntouchedOrClipartPictureWritesNoFile)
{
    answerYes(edit::PictureState::Untouched);
    map::IdeaFrame preview = idea();
    preview.picture = plain(qRgb(0, 255, 0));
    preview.picRelFileName = u"CLIPanimals/dog.bmp"_s;
    preview.setHasPicture(true);
    preview.setPicSize(70, 35);
    c.document.applyIdeaProperties(preview, {edit::PictureState::Clipart, {}});
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(idea().picRelFileName, u"CLIPanimals/dog.bmp"_s);
    EXPECT_EQ(idea().picWidth(), 70);
    c.document.undo();
    EXPECT_FALSE(idea().hasPicture());
}

} // namespace

namespace {

// The page background: an imported picture and a colour chosen after it
// are a step each; undo brings backpic.bmp back as it was.
TEST(PageBackground, ImportAndColourAreStepsThatKeepThePictureForUndo)
{
    testsupport::FakeCopy c;
    const QString back = common::joinPath(c.host.working.path, edit::MapDocument::pageBackgroundFile());
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(c.document.importPageBackground(picture));
    EXPECT_EQ(QImage(back).size(), QSize(40, 20));
    EXPECT_FALSE(c.document.pageBackground().isNull());

    // Even the page's own colour again takes the picture away.
    const map::Colour colour = c.document.pageColour();
    c.document.setPageColour(colour);
    EXPECT_FALSE(QFile::exists(back));
    EXPECT_TRUE(c.document.pageBackground().isNull());
    c.document.setPageColour(0x00FFFF);

    const struct {
        bool undo;
        bool picture;
        map::Colour colour;
    } walk[] = {{true, false, colour}, {true, true, colour},    {true, false, colour},
                {false, true, colour}, {false, false, colour}, {false, false, 0x00FFFF}};
    for (const auto &step : walk) {
        step.undo ? c.document.undo() : c.document.redo();
        EXPECT_EQ(QFile::exists(back), step.picture) << (step.undo ? "undo" : "redo");
        EXPECT_EQ(c.document.pageBackground().isNull(), !step.picture);
        EXPECT_EQ(c.document.pageColour(), step.colour);
    }
}

} // namespace
