/*
 * Checks the picture rules of the format library. These are fitting a picture to an area under the
 * surface and page rules, sizing clipart for an idea, flood filling a surface, fading a picture
 * towards grey and reducing a drawing to 48 by 48. Fit and size cases are rows of parameterised
 * tables, and a fit case prints its name when it fails.
 */
#include "format/picturerules.h"

#include <gtest/gtest.h>

namespace {

using format::FitRule;

struct FitCase {
    const char *name;
    QSizeF picture;
    QSizeF area;
    FitRule rule;
    QRectF expected;
};

class FitOnSurface : public testing::TestWithParam<FitCase>
{
};

TEST_P(FitOnSurface, KeepsProportionsAndCentres)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(format::fitOnSurface(c.picture, c.area, c.rule), c.expected) << c.name;
}

// The surface rule gives the picture's longer side the same side of the area. 96 by 48 on 240
// square becomes 240 by 120 at y = (240 - 120) / 2 = 60; 120 by 100 on 400 by 200 becomes 400 by
// 333.33 at y = -66.67. The page rule scales by the smaller ratio. 120 by 100 on 400 by 200 takes
// min(400 / 120, 200 / 100) = 2, giving 240 by 200 at x = 80. A zero side gives an empty rect.
INSTANTIATE_TEST_SUITE_P(
    Rules, FitOnSurface,
    testing::Values(
        FitCase{"wide on the square", {96, 48}, {240, 240}, FitRule::Surface, {0, 60, 240, 120}},
        FitCase{"tall on the square", {48, 96}, {240, 240}, FitRule::Surface, {60, 0, 120, 240}},
        FitCase{"square on the square", {10, 10}, {240, 240}, FitRule::Surface, {0, 0, 240, 240}},
        // The surface rule looks at the picture alone: on a wide area a
        // slightly wide picture overflows the height; the page rule never does.
        FitCase{"wide picture, wider area", {120, 100}, {400, 200}, FitRule::Surface, {0, -66.666666666666671, 400, 333.33333333333331}},
        FitCase{"wide picture, wider area", {120, 100}, {400, 200}, FitRule::Page, {80, 0, 240, 200}},
        FitCase{"tall picture on a wide page", {100, 400}, {800, 600}, FitRule::Page, {325, 0, 150, 600}},
        FitCase{"wide picture on a tall page", {400, 100}, {300, 600}, FitRule::Page, {0, 262.5, 300, 75}},
        FitCase{"same proportions", {80, 60}, {800, 600}, FitRule::Page, {0, 0, 800, 600}},
        FitCase{"empty picture", {0, 60}, {800, 600}, FitRule::Page, {}}));

struct SizeCase {
    QSize picture;
    int ideaWidth;
    QSize expected;
};

class ClipartSize : public testing::TestWithParam<SizeCase>
{
};

TEST_P(ClipartSize, IsFortyEightHighAndNeverWiderThanTheIdea)
{
    // The height is set to 48 and the width scaled with it. If that width passes the idea's width,
    // both shrink to fit it: 96 by 48 in a 70-wide idea gives 70 by 35.
    const SizeCase &c = GetParam();
    EXPECT_EQ(format::clipartSize(c.picture, c.ideaWidth), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ClipartSize,
                         testing::Values(SizeCase{{96, 48}, 70, {70, 35}},   // reduced by 70 / 96
                                         SizeCase{{96, 48}, 200, {96, 48}},  // the idea is wide enough
                                         SizeCase{{30, 60}, 70, {24, 48}},   // tall pictures are narrow
                                         SizeCase{{100, 96}, 200, {50, 48}}, // 50.0
                                         SizeCase{{49, 48}, 200, {49, 48}},  // 49.0
                                         SizeCase{{85, 16}, 300, {255, 48}}, // 255.0
                                         SizeCase{{5, 96}, 200, {2, 48}}));  // 2.5 goes to the even 2

TEST(FloodFill, FillsTheJoinedAreaOfOneColourOnly)
{
    // A white surface split by a black wall with one gap, and a white
    // pocket closed off by the wall.
    QImage surface(20, 10, QImage::Format_RGB32);
    // The wall is column 10 with row 5 open. The pocket is columns 15 to 19 of rows 0 and 1,
    // fenced by column 14 and row 2.
    surface.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        surface.setPixel(10, y, qRgb(0, 0, 0));
    surface.setPixel(10, 5, qRgb(255, 255, 255)); // the gap
    for (int x = 14; x < 20; ++x)
        surface.setPixel(x, 2, qRgb(0, 0, 0));
    for (int y = 0; y < 2; ++y)
        surface.setPixel(14, y, qRgb(0, 0, 0));

    // Filling from (2, 2) turns red every white pixel joined to it, including those reached
    // through the gap.
    format::floodFill(surface, {2, 2}, qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(19, 9), qRgb(255, 0, 0)) << "through the gap";
    EXPECT_EQ(surface.pixel(10, 0), qRgb(0, 0, 0)) << "the wall stays";
    EXPECT_EQ(surface.pixel(17, 0), qRgb(255, 255, 255)) << "the closed pocket stays";

    // Filling an area with its own colour, or off the surface, changes nothing.
    const QImage before = surface;
    // Both calls must leave the image unchanged. The area at (0, 0) already has the fill colour,
    // and (-1, 40) lies outside the 20 by 10 surface.
    format::floodFill(surface, {0, 0}, qRgb(255, 0, 0));
    format::floodFill(surface, {-1, 40}, qRgb(0, 255, 0));
    EXPECT_EQ(surface, before);
}

TEST(FadeWithGrey, LiftsEveryChannelToAtLeastC0)
{
    const struct {
        QRgb in, out;
    } cases[] = {{qRgb(0, 0, 0), qRgb(0xC0, 0xC0, 0xC0)},
                 {qRgb(0xFF, 0x00, 0x00), qRgb(0xFF, 0xC0, 0xC0)},
                 {qRgb(0x12, 0x34, 0x56), qRgb(0xD2, 0xF4, 0xD6)},
                 {qRgb(0xFF, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF)}};
    // The expected values agree with setting the top two bits of each channel: 0x56 | 0xC0 = 0xD6,
    // where a sum would overflow, and 0xFF stays 0xFF.
    for (const auto &c : cases) {
        QImage picture(1, 1, QImage::Format_RGB32);
        picture.setPixel(0, 0, c.in);
        format::fadeWithGrey(picture);
        EXPECT_EQ(picture.pixel(0, 0), c.out) << std::hex << c.in;
    }
}

TEST(ReducedPicture, IsFortyEightSquareAndKeepsTheDrawing)
{
    QImage surface(240, 240, QImage::Format_RGB32);
    surface.fill(Qt::white);
    surface.fill(Qt::white);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            surface.setPixel(x, y, qRgb(255, 0, 0));
    // The red 120-pixel quarter maps to the top-left 24 by 24 of the 48 by 48 result, so (5, 5) is
    // red and (40, 40) white.
    const QImage reduced = format::makeReducedPicture(surface);
    EXPECT_EQ(reduced.size(), QSize(48, 48));
    EXPECT_EQ(reduced.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(reduced.pixel(40, 40), qRgb(255, 255, 255));
}

} // namespace
