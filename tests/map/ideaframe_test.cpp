/*
 * Tests the sizing of an idea's box. map::layOutBox sizes a box from its text's width and height
 * and an optional picture. IdeaFrame lays itself out again whenever its text, font or picture
 * changes. Font substitutions are installed before each frame test, so font names resolve the same
 * way on any machine.
 */
#include "map/ideaframe.h"

#include "platform/fonts.h"

#include <QFontMetrics>
#include <QFontInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct LayoutCase {
    int tw;
    int th;
    bool hasPicture;
    int width;
    int height;
};

class LayOutBox : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayOutBox, SizeFollowsTextAndPicture)
{
    const LayoutCase &c = GetParam();
    // The picture size passed here is 48x48, which is the amount the picture cases add to the
    // height.
    const map::BoxLayout b = map::layOutBox(c.tw, c.th, c.hasPicture, 48, 48);
    EXPECT_EQ(b.width, c.width);
    EXPECT_EQ(b.height, c.height);
    // the text is centred with its top at 8; the picture sits on its bottom
    EXPECT_DOUBLE_EQ(b.text.center().x(), c.width / 2.0);
    EXPECT_DOUBLE_EQ(b.text.top(), 8);
    EXPECT_DOUBLE_EQ(b.picture.top(), 8 + c.th);
    EXPECT_DOUBLE_EQ(b.picture.center().x(), c.width / 2.0);
}

// Up to a text width of 58 the box stays 58 wide. From 59 on it is the text width plus 8, so 59
// gives 67 and 200 gives 208. Height is the text height plus 16, plus 48 with a picture, so 21
// gives 37, or 85 with a picture.
INSTANTIATE_TEST_SUITE_P(Sizes, LayOutBox,
                         testing::Values(LayoutCase{0, 21, false, 58, 37}, LayoutCase{51, 21, false, 58, 37},
                                         LayoutCase{58, 21, false, 58, 37}, LayoutCase{59, 21, false, 67, 37},
                                         LayoutCase{200, 30, false, 208, 46}, LayoutCase{0, 21, true, 58, 85},
                                         LayoutCase{100, 21, true, 108, 85}));

class IdeaFrameTest : public testing::Test
{
protected:
    void SetUp() override { platform::installFontSubstitutions(); }
};

TEST_F(IdeaFrameTest, EmptyTextIsOneLineOfTheIdeaFont)
{
    map::IdeaFrame box;
    box.setText(QString());
    const int lineHeight = QFontMetrics(box.font()).height();
    EXPECT_EQ(box.width(), 58);
    // Even empty text gets one line of the idea font plus the 16 pixels of margin, at the minimum
    // width of 58.
    EXPECT_EQ(box.height(), lineHeight + 16);
    // Arial resolves to a font with Arial's metrics
    EXPECT_EQ(QFontInfo(box.font()).family(), u"Liberation Sans");
}

TEST_F(IdeaFrameTest, TextFontAndPictureReLayOut)
{
    map::IdeaFrame box;
    box.setText(u"volcanoes erupt"_s);
    const int narrow = box.width();
    EXPECT_GT(narrow, 58);
    box.setIdeaFontSize(28);
    EXPECT_GT(box.width(), narrow);
    const int tall = box.height();
    // A picture adds its own height to the box: 48 by default, then 60 once setPicSize(100, 60) is
    // applied.
    box.setHasPicture(true);
    EXPECT_EQ(box.height(), tall + 48);
    box.setPicSize(100, 60);
    EXPECT_EQ(box.height(), tall + 60);
    // a font the system does not know is ignored
    box.setIdeaFontName(u"No Such Font 123"_s);
    EXPECT_EQ(box.ideaFontName(), u"Arial");
    box.setIdeaFontName(u"Courier New"_s);
    EXPECT_EQ(box.ideaFontName(), u"Courier New");
}

} // namespace
