/*
 * Checks the fixed choice lists behind the numeric and text settings. Each list converts both ways
 * between the text it shows and the number it stores, and keeps its entries in a set order. When
 * the stored value matches no entry, the list gains one extra last entry that shows and keeps that
 * value, and that added text maps back to no value. Text choices follow the same rule and add an
 * unknown text at the end.
 */
#include "settings/optionlists.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using settings::NumberList;

namespace {

// One row of the table: a list, one of its entry texts, and the stored number that text stands
// for.
struct Conversion {
    NumberList list;
    QString text;
    qint32 value;
};

class ListConversion : public testing::TestWithParam<Conversion> {};

// Every entry converts both ways: what the list shows for the setting, and
// what the setting becomes when the entry is chosen.
TEST_P(ListConversion, BothWays)
{
    const Conversion &c = GetParam();
    EXPECT_EQ(settings::entryText(c.list, c.value), c.text);
    EXPECT_EQ(settings::entryValue(c.list, c.text), c.value);
    EXPECT_EQ(settings::entriesShowing(c.list, c.value), settings::listEntries(c.list))
        << "a value among the entries adds none";
}

// Distances are stored squared, so "50" stores 2500 and "300" stores 90000. "never" is each list's
// own sentinel: -1 for the swap distance but 250 for the auto-link limit. Transparency shows its
// percentage inside "yes (...)".
INSTANTIATE_TEST_SUITE_P(
    Entries, ListConversion,
    testing::Values(Conversion{NumberList::LinkDistance, u"50"_s, 2500},
                    Conversion{NumberList::LinkDistance, u"150"_s, 22500},
                    Conversion{NumberList::LinkDistance, u"300"_s, 90000},
                    Conversion{NumberList::SwapDistance, u"10"_s, 100},
                    Conversion{NumberList::SwapDistance, u"80"_s, 6400},
                    Conversion{NumberList::SwapDistance, u"never"_s, -1},
                    Conversion{NumberList::MaxIdeas, u"50"_s, 50},
                    Conversion{NumberList::MaxIdeas, u"250"_s, 250},
                    Conversion{NumberList::AutoLinkLimit, u"30"_s, 30},
                    Conversion{NumberList::AutoLinkLimit, u"never"_s, 250},
                    Conversion{NumberList::FontSize, u"8"_s, 8},
                    Conversion{NumberList::FontSize, u"14"_s, 14},
                    Conversion{NumberList::FontSize, u"28"_s, 28},
                    Conversion{NumberList::Transparency, u"no"_s, 0},
                    Conversion{NumberList::Transparency, u"yes (15%)"_s, 15},
                    Conversion{NumberList::Transparency, u"yes (25%)"_s, 25}));

TEST(OptionLists, EntriesInTheirOrder)
{
    // Collects only the shown texts, so whole lists can be compared in order.
    auto texts = [](NumberList list) {
        QStringList shown;
        for (const settings::OptionEntry &e : settings::listEntries(list))
            shown << e.text;
        return shown;
    };
    EXPECT_EQ(texts(NumberList::LinkDistance), QStringList({u"50"_s, u"75"_s, u"100"_s, u"150"_s, u"200"_s, u"250"_s, u"300"_s}));
    EXPECT_EQ(texts(NumberList::SwapDistance), QStringList({u"10"_s, u"20"_s, u"40"_s, u"60"_s, u"80"_s, u"100"_s, u"never"_s}));
    EXPECT_EQ(texts(NumberList::MaxIdeas), QStringList({u"50"_s, u"100"_s, u"150"_s, u"200"_s, u"250"_s}));
    EXPECT_EQ(texts(NumberList::AutoLinkLimit), QStringList({u"20"_s, u"30"_s, u"40"_s, u"50"_s, u"100"_s, u"never"_s}));
    EXPECT_EQ(texts(NumberList::FontSize), QStringList({u"8"_s, u"10"_s, u"12"_s, u"14"_s, u"18"_s, u"24"_s, u"28"_s}));
    EXPECT_EQ(texts(NumberList::Transparency),
              QStringList({u"no"_s, u"yes (10%)"_s, u"yes (15%)"_s, u"yes (20%)"_s, u"yes (25%)"_s, u"yes (30%)"_s}));
}

struct Extra {
    NumberList list;
    qint32 value;
    QString shown;
};

class ValueOutsideTheList : public testing::TestWithParam<Extra> {};

// A setting that is none of the entries is shown as a last entry of its own
// that keeps the value, instead of a list showing nothing.
TEST_P(ValueOutsideTheList, ComesLastAndKeepsItsValue)
{
    const Extra &c = GetParam();
    const QList<settings::OptionEntry> entries = settings::entriesShowing(c.list, c.value);
    // Exactly one entry is added after the list's own entries, so their positions do not move.
    ASSERT_EQ(entries.size(), settings::listEntries(c.list).size() + 1);
    EXPECT_EQ(entries.last().text, c.shown);
    EXPECT_EQ(entries.last().value, c.value);
    // The added text is not an entry of the list, so entryValue gives an empty result for it.
    EXPECT_FALSE(settings::entryValue(c.list, c.shown)) << "not one of the list's own entries";
}

// For squared distances the root is shown. 12321 shows 111, and 22000, whose root is about
// 148.3240, shows 148.324. 0 shows 0, and the swap distance -5 shows -5 as it is.
INSTANTIATE_TEST_SUITE_P(Values, ValueOutsideTheList,
                         testing::Values(Extra{NumberList::LinkDistance, 12321, u"111"_s},
                                         Extra{NumberList::LinkDistance, 22000, u"148.324"_s},
                                         Extra{NumberList::LinkDistance, 0, u"0"_s},
                                         Extra{NumberList::SwapDistance, 12321, u"111"_s},
                                         Extra{NumberList::SwapDistance, -5, u"-5"_s},
                                         Extra{NumberList::MaxIdeas, 99, u"99"_s},
                                         Extra{NumberList::AutoLinkLimit, 7, u"7"_s},
                                         Extra{NumberList::FontSize, 16, u"16"_s},
                                         Extra{NumberList::Transparency, 12, u"yes (12%)"_s}));

TEST(OptionLists, TextChoicesGainAnUnknownTextOnly)
{
    const QStringList arrows = settings::arrowHeadChoices();
    EXPECT_EQ(arrows, QStringList({u"always"_s, u"selectable (on)"_s, u"selectable (off)"_s, u"never"_s}));
    // A known text or an empty one adds nothing. "Always" differs from "always" only in case yet
    // is still added, so matching is case-sensitive.
    EXPECT_EQ(settings::choicesShowing(arrows, u"never"_s), arrows);
    EXPECT_EQ(settings::choicesShowing(arrows, QString()), arrows);
    EXPECT_EQ(settings::choicesShowing(arrows, u"Always"_s), arrows + QStringList{u"Always"_s});
    EXPECT_EQ(settings::textWindowPositions(), QStringList({u"right"_s, u"bottom"_s}));
}

} // namespace
