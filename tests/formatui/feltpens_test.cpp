#include "formatui/feltpens.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using formatui::FeltPens;

constexpr common::Colour kRed = 0x0000FF;
constexpr common::Colour kYellow = 0x00FFFF;

// The whole column of pens, clicked as a pupil would.
class FeltPensTest : public testing::Test
{
protected:
    void SetUp() override { pens.resize(pens.sizeHint()); }
    void clickAt(QPoint p) { QTest::mouseClick(&pens, Qt::LeftButton, Qt::NoModifier, p); }

    FeltPens pens;
};

TEST_F(FeltPensTest, StartWithTheRedPenOpen)
{
    EXPECT_EQ(pens.currentPen(), 0);
    EXPECT_EQ(pens.CurrentPenCol(), kRed);
    EXPECT_FALSE(pens.lidShown(0));
    for (int pen = 1; pen < FeltPens::kPens; ++pen)
        EXPECT_TRUE(pens.lidShown(pen)) << pen;
    EXPECT_FALSE(pens.propertiesChanged());
}

TEST_F(FeltPensTest, AClickOnABodyOrACapOpensThatPen)
{
    QSignalSpy chosen(&pens, &FeltPens::penChosen);
    // pen 17 of the sixteen-stripe palette is stripe 1 again
    clickAt(pens.penRect(17).center());
    EXPECT_EQ(pens.currentPen(), 17);
    EXPECT_EQ(pens.CurrentPenCol(), kYellow);
    EXPECT_FALSE(pens.lidShown(17));
    EXPECT_TRUE(pens.lidShown(0));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 17);

    clickAt(pens.lidRect(3).center());
    EXPECT_EQ(pens.currentPen(), 3);
    EXPECT_EQ(pens.CurrentPenCol(), pens.penColour(3));
    EXPECT_TRUE(pens.lidShown(17));

    // the open pen clicked again stays open, its colour kept
    clickAt(pens.penRect(3).center());
    EXPECT_EQ(pens.currentPen(), 3);
    EXPECT_FALSE(pens.lidShown(3));
    EXPECT_EQ(pens.CurrentPenCol(), pens.penColour(3));
}

TEST_F(FeltPensTest, SmallPensStandEdgeToEdgeBigOnesThirtyTwoApart)
{
    for (int pen = 0; pen < FeltPens::kPens; ++pen)
        EXPECT_EQ(pens.penRect(pen), QRect(0, pen * 16, pens.penRect(0).width(), 16)) << pen;
    pens.setPenSize(32);
    EXPECT_TRUE(pens.propertiesChanged());
    pens.resize(pens.sizeHint());
    EXPECT_EQ(pens.height(), FeltPens::kPens * 32);
    EXPECT_EQ(pens.penRect(5).top(), 160);
    EXPECT_EQ(pens.penRect(5).height(), 32);
    // a click in the lower half of a big pen is still that pen
    clickAt(QPoint(30, 5 * 32 + 28));
    EXPECT_EQ(pens.currentPen(), 5);
}

TEST_F(FeltPensTest, AnotherPaletteRecoloursThePensAndTheOpenOne)
{
    clickAt(pens.penRect(7).center());
    EXPECT_EQ(pens.CurrentPenCol(), 0xD4C4FF); // pale pink FFC4D4
    pens.setColPalette(1);
    EXPECT_EQ(pens.CurrentPenCol(), 0xFF00FF);
    EXPECT_EQ(pens.penColour(20), kRed);
    // out of range is the first palette
    pens.setColPalette(5);
    EXPECT_EQ(pens.ColPalette(), 0);
    EXPECT_EQ(pens.penColour(17), kYellow);
}

} // namespace
