/*
 * Checks the text-to-number helpers. numberAtStart skips leading whitespace and reads an optional
 * sign, digits, a fraction, an exponent written with e or D, or an &H hex number, and gives 0 when
 * nothing reads. roundHalfEven sends ties to the even neighbour. wholeNumber16 and wholeNumber32
 * round the leading number and give nothing when it does not fit the type. booleanFromText accepts
 * True or False in any case, or a whole text that reads as a number, where nonzero means true.
 */
#include "common/numbers.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Pairs an input text with the value numberAtStart must give for it.
struct NumberCase {
    const char16_t *text;
    double value;
};

class NumberAtStart : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberAtStart, ReadsTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(common::numberAtStart(GetParam().text), GetParam().value);
}

// Traced examples: "&HFF0000" is hex FF0000, so 16711680; "1D2" is 1×10² = 100; "1e" stops before
// the incomplete exponent and gives 1. The comma in "1,5" and the '=' in "= 300" end reading,
// giving 1 and 0. 1e-400 underflows to 0, and -1e400 overflows to -HUGE_VAL.
INSTANTIATE_TEST_SUITE_P(Texts, NumberAtStart,
                         testing::Values(NumberCase{u"", 0}, NumberCase{u"abc", 0}, NumberCase{u"  42", 42},
                                         NumberCase{u"\t7x", 7}, NumberCase{u"12abc", 12}, NumberCase{u"-3", -3},
                                         NumberCase{u"+5", 5}, NumberCase{u"2.5", 2.5}, NumberCase{u".5", 0.5},
                                         NumberCase{u"-", 0}, NumberCase{u".", 0}, NumberCase{u"1e3", 1000},
                                         NumberCase{u"1e", 1}, NumberCase{u"&H1F", 31}, NumberCase{u"&hff", 255},
                                         NumberCase{u"&H", 0}, NumberCase{u"&HFF0000", 16711680},
                                         NumberCase{u"= 300", 0}, NumberCase{u"1,5", 1},
                                         NumberCase{u"1e-400", 0}, NumberCase{u"-1e-400", 0},
                                         NumberCase{u"1D2", 100}, NumberCase{u"-2.5d-1", -0.25}, NumberCase{u"7.", 7},
                                         NumberCase{u"+0.1e+1", 1}, NumberCase{u"-1e400", -HUGE_VAL}));

TEST(RoundHalfEven, HalvesGoToTheEvenNumber)
{
    // Only exact halves go to the even number (2.5→2, 3.5→4); other values round to the nearest
    // whole number.
    const std::pair<double, double> cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},  {3.5, 4},   {-0.5, 0},
                                               {-1.5, -2}, {-2.5, -2}, {2.4, 2},  {2.6, 3},   {-2.6, -3},
                                               {7, 7}};
    for (const auto &[value, rounded] : cases)
        EXPECT_EQ(common::roundHalfEven(value), rounded) << value;
}

// "abc" gives 0 rather than nothing, because the leading number of unreadable text is 0.
TEST(WholeNumber, FitsTheFieldOrGivesNothing)
{
    EXPECT_EQ(common::wholeNumber16(u"250"), std::optional<qint16>(250));
    EXPECT_EQ(common::wholeNumber16(u"abc"), std::optional<qint16>(0));
    EXPECT_EQ(common::wholeNumber16(u"32767"), std::optional<qint16>(32767));
    EXPECT_EQ(common::wholeNumber16(u"-32768"), std::optional<qint16>(-32768));
    // 32767.4 rounds down and fits, but 32767.5 is a tie that goes to the even 32768, past qint16.
    EXPECT_EQ(common::wholeNumber16(u"32767.4"), std::optional<qint16>(32767));
    EXPECT_EQ(common::wholeNumber16(u"32767.5"), std::nullopt);
    EXPECT_EQ(common::wholeNumber16(u"99999"), std::nullopt);
    EXPECT_EQ(common::wholeNumber16(u"1e400"), std::nullopt);
    EXPECT_EQ(common::wholeNumber16(u"12.5"), std::optional<qint16>(12));
    EXPECT_EQ(common::wholeNumber32(u"16777215"), std::optional<qint32>(16777215));
    EXPECT_EQ(common::wholeNumber32(u"2147483648"), std::nullopt);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
    EXPECT_EQ(common::wholeNumber32(u"-2147483648"), std::optional<qint32>(-2147483647 - 1));
}

TEST(BooleanFromText, WordsAndNumbers)
{
    // Unlike numberAtStart, trailing text such as "7x" or "Truex" gives nothing, while surrounding
    // spaces are allowed. "1e-400" underflows to zero and so is false.
    const std::pair<const char16_t *, std::optional<bool>> cases[] = {
        {u"True", true},   {u"true", true},      {u"FALSE", false}, {u"0", false},      {u"-1", true},
        {u"7", true},      {u" 7 ", true},       {u"0.0", false},   {u"&H0", false},    {u"yes", std::nullopt},
        {u"", std::nullopt}, {u"7x", std::nullopt}, {u"Truex", std::nullopt}, {u"1e-400", false}};
    for (const auto &[text, value] : cases)
        EXPECT_EQ(common::booleanFromText(text), value) << QString::fromUtf16(text).toStdString();
}

} // namespace
