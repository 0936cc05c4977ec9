/*
 * Checks the colour and style rules of formatting. These cover the style palette, the six recent
 * styles and how remembering one reorders them, and copying an idea's look into the default
 * settings. They also cover the size and place of the notes tip and the felt pen palettes. Colours
 * are written as the records keep them, blue in the high byte.
 */
#include "format/feltpalettes.h"
#include "format/notestip.h"
#include "format/styles.h"

#include "map/ideaframe.h"
#include "platform/fonts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using format::Style;

// Colours as the records hold them: blue-green-red, red in the low byte.
constexpr common::Colour kRed = 0x0000FF;
constexpr common::Colour kYellow = 0x00FFFF;
constexpr common::Colour kGreen = 0x00FF00;
constexpr common::Colour kBlue = 0xFF0000;
constexpr common::Colour kWhite = 0xFFFFFF;
constexpr common::Colour kBlack = 0;

TEST(StylePalette, HoldsTheSwatchesAsBlueGreenRed)
{
    const auto &palette = format::stylePalette();
    // Palette entry 0 is red with white text and a border.
    EXPECT_EQ(palette[0], (Style{kRed, kWhite, true}));
    EXPECT_EQ(palette[3], (Style{kGreen, kBlack, true}));
    // FF8000: orange is red with half green, so blue-green-red puts 80 in the middle
    EXPECT_EQ(palette[1].back, 0x0080FF);
    EXPECT_EQ(palette[4], (Style{kBlue, kYellow, true}));
    EXPECT_EQ(palette[9].text, 0xC00000);
    EXPECT_FALSE(palette[14].border);
    EXPECT_EQ(palette[15], (Style{kWhite, 0x800080, false}));
}

TEST(RecentStyles, StartWithTheSixStylesOfEveryRun)
{
    const format::RecentStyles recent;
    const std::array<Style, 6> expected = {Style{kRed, kWhite, true},   Style{kYellow, kBlack, true},
                                           Style{kGreen, kBlack, true}, Style{kBlue, kWhite, true},
                                           Style{kWhite, kBlack, true}, Style{kWhite, kBlack, false}};
    EXPECT_EQ(recent.styles(), expected);
}

TEST(RecentStyles, AKnownStyleKeepsTheOrderAndANewOneGoesOnTop)
{
    format::RecentStyles recent;
    const auto before = recent.styles();
    // the same colours with another border flag is another style
    for (const Style &known : before)
        EXPECT_FALSE(recent.remember(known));
    EXPECT_EQ(recent.styles(), before);

    const Style orange = format::stylePalette()[1];
    // A style not yet known returns true and goes to the top, pushing the rest down one place and
    // before[5] out.
    EXPECT_TRUE(recent.remember(orange));
    EXPECT_EQ(recent.at(0), orange);
    for (int entry = 1; entry < 6; ++entry)
        EXPECT_EQ(recent.at(entry), before[entry - 1]) << entry;

    // one more drops white with a border, which comes back as new
    EXPECT_TRUE(recent.remember(Style{kBlack, kWhite, false}));
    // After two new styles, the list is the black one, orange, then before[0] to before[3].
    EXPECT_EQ(recent.at(5), before[3]);
    // before[4] has dropped out of the list, so remember treats it as new again.
    EXPECT_TRUE(recent.remember(before[4]));
    EXPECT_EQ(recent.at(0), before[4]);
}

TEST(SetAsDefault, CopiesFontSizeColoursAndBorderIntoTheSettings)
{
    platform::installFontSubstitutions();
    map::IdeaFrame frame;
    frame.setIdeaFontName(u"Courier New"_s);
    frame.setIdeaFontSize(24);
    frame.backColour = kGreen;
    frame.fontColour = kBlue;
    frame.borderColour = kRed;
    frame.hasBorder = false;
    settings::Settings s;
    s.defaultIdeaHasBorder = true;
    s.defaultPageColour = kYellow;
    // setAsDefault copies the frame's font name and size, its three colours and its border flag.
    // The page colour, set beforehand, must stay as it was.
    format::setAsDefault(frame, s);
    EXPECT_EQ(s.DefaultFontName, u"Courier New");
    EXPECT_EQ(s.defaultFontSize, 24);
    EXPECT_EQ(s.defaultBackColour, kGreen);
    EXPECT_EQ(s.defaultFontColour, kBlue);
    EXPECT_EQ(s.defaultBorderColour, kRed);
    EXPECT_FALSE(s.defaultIdeaHasBorder);
    // nothing else
    EXPECT_EQ(s.defaultPageColour, kYellow);
}

struct TipCase {
    int naturalWidth;
    QSize label;
};

class NotesTipSize : public testing::TestWithParam<TipCase>
{
};

TEST_P(NotesTipSize, WrapsAtTheWidestTip)
{
    const TipCase &c = GetParam();
    // The label is at most 200 wide. Notes wider than that wrap, and get one line more than the
    // natural width divided by 200: 201 gives 1 + 1 = 2 lines of 18, 36 pixels, and 400 gives 2 +
    // 1 = 3 lines, 54.
    EXPECT_EQ(format::tipLabelSize({c.naturalWidth, 18}, 18, 200), c.label);
}

INSTANTIATE_TEST_SUITE_P(Widths, NotesTipSize,
                         testing::Values(TipCase{120, {120, 18}}, TipCase{200, {200, 18}},
                                         TipCase{201, {200, 36}}, TipCase{399, {200, 36}},
                                         TipCase{400, {200, 54}},
                                         // notes of 600 pixels: four lines, one more than they fill
                                         TipCase{600, {200, 72}}));

TEST(NotesTip, HangsOnePixelIntoTheIdeaCentredBelowIt)
{
    const QRect idea(100, 50, 80, 30);
    const QRect tip = format::tipRect(format::tipLabelSize({600, 18}, 18, 200), idea);
    // The 200 by 72 label grows by 8 each way, to 208 by 80.
    EXPECT_EQ(tip.size(), QSize(208, 80));
    // The idea's bottom pixel row is 50 + 30 - 1 = 79, so the tip starts on that row, not below
    // it.
    EXPECT_EQ(tip.top(), 79);
    // The tip is centred under the idea: 100 + 80 / 2 = 140.
    EXPECT_EQ(tip.left() + tip.width() / 2, 140);
}

struct PenCase {
    int palette;
    int pen;
    common::Colour colour;
};

class FeltPalettes : public testing::TestWithParam<PenCase>
{
};

TEST_P(FeltPalettes, GivePensTheirColoursInTurn)
{
    const PenCase &c = GetParam();
    // Pens cycle through the palette's stripes, so pen 21 on the twenty-stripe palette is 21 mod
    // 20 = 1.
    EXPECT_EQ(format::penColour(c.palette, c.pen), c.colour);
}

INSTANTIATE_TEST_SUITE_P(Pens, FeltPalettes,
                         testing::Values(PenCase{0, 0, kRed},
                                         // sixteen stripes: pen 17 is stripe 1 again
                                         PenCase{0, 17, kYellow}, PenCase{0, 15, 0x008080},
                                         PenCase{1, 7, 0xFF00FF}, PenCase{1, 19, kBlack}, PenCase{1, 21, kYellow},
                                         PenCase{2, 12, 0x0060C4}, PenCase{2, 23, kWhite},
                                         // a palette that is none of the three is the first
                                         PenCase{7, 1, kYellow}));

TEST(FeltPalettes, HaveSixteenTwentyAndTwentyFiveStripes)
{
    EXPECT_EQ(format::feltPalette(0).size(), 16);
    EXPECT_EQ(format::feltPalette(1).size(), 20);
    EXPECT_EQ(format::feltPalette(2).size(), 25);
}

} // namespace
