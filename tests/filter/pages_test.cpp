/*
 * Checks how readPages turns a hand-over, a file name and a list of idea tags, into pages, reading
 * idea and link records from a folder built by MapMaker. Each tag becomes one page in its place,
 * up to fifty. Link records, taken in the order of their names, give buttons between the pages of
 * their two ends. Refused, missing or damaged tags keep their place as empty pages.
 */
#include "filter/pages.h"

#include "tests/filter/mapmaker.h"
#include "tests/support/printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using filtertest::idea;

// Members are built in declaration order, so root must come first. data and clipart are paths
// inside it, and source and map are built from them; the page area is 1000 by 500.
struct Folders {
    QTemporaryDir root;
    QString data = root.filePath(u"data"_s);
    QString clipart = root.filePath(u"clipart"_s);
    filter::MapSource source{data, clipart, {1000, 500}, {}};
    filtertest::MapMaker map{data};
};

// The page each button of a page leads to, in button order.
QList<int> buttonPages(const filter::Page &page)
{
    QList<int> pages;
    for (const filter::PageButton &button : page.buttons)
        pages.append(button.page);
    return pages;
}

TEST(ButtonInfo, PageNumberLeftAlignedInTwo)
{
    // The number is left-aligned in a field of two, so a single digit leaves a trailing space.
    EXPECT_EQ(filter::buttonInfo(7), u"button         7 "_s);
    EXPECT_EQ(filter::buttonInfo(12), u"button         12"_s);
}

TEST(ReadPages, FiftyPagesAtMostAndButtonsOnlyToThem)
{
    Folders f;
    QStringList tags;
    // Sixty ideas, of which only the first fifty become pages.
    for (int i = 1; i <= 60; ++i) {
        tags.append(u"n%1"_s.arg(i));
        f.map.addIdea(tags.last(), idea(u"idea %1"_s.arg(i)));
    }
    // in the order of the records' names: 1-2, 3-1 (the other way), 1-1,
    // 1-55 (beyond the last page), 55-2
    f.map.addLink(u"c1"_s, u"n1"_s, u"n2"_s);
    f.map.addLink(u"c2"_s, u"n3"_s, u"n1"_s);
    f.map.addLink(u"c3"_s, u"n1"_s, u"n1"_s);
    f.map.addLink(u"c4"_s, u"n1"_s, u"n55"_s);
    f.map.addLink(u"c5"_s, u"n55"_s, u"n2"_s);

    const QList<filter::Page> pages = filter::readPages({u"/x.pwr"_s, tags}, f.source);
    ASSERT_EQ(pages.size(), 50);
    EXPECT_EQ(pages.last().text, u"idea 50"_s);

    const filter::Page &first = pages[0];
    // Buttons follow link record order. c1 leads to page 2, c2 still leads to page 3 though
    // written the other way, and the self-link c3 leads to page 1. c4 and c5 reach idea 55, past
    // the last page, and give nothing.
    EXPECT_EQ(buttonPages(first), QList<int>({2, 3, 1}));
    ASSERT_EQ(first.buttons.size(), 3);
    for (int k = 0; k < 3; ++k) {
        // Button k sits 60 pixels below the one before, from (610, 150), 140 by 40, and bears the
        // text of the page it opens.
        EXPECT_EQ(first.buttons[k].rect, QRect(610, 150 + 60 * k, 140, 40));
        EXPECT_EQ(first.buttons[k].text, pages[first.buttons[k].page - 1].text);
    }
    EXPECT_EQ(buttonPages(pages[1]), QList<int>({1}));
    EXPECT_EQ(buttonPages(pages[2]), QList<int>({1}));
    // No link names idea 4, so its page has no buttons.
    EXPECT_TRUE(pages[3].buttons.isEmpty());
}

TEST(ReadPages, AnIdeaTwiceLeadsToItsHighestPage)
{
    Folders f;
    f.map.addIdea(u"n1"_s, idea(u"one"_s));
    f.map.addIdea(u"n2"_s, idea(u"two"_s));
    f.map.addLink(u"c1"_s, u"n1"_s, u"n2"_s);
    // n2 is listed on pages 2 and 3, and the button on page 1 opens page 3.
    const QList<filter::Page> pages = filter::readPages({u"/x.pwr"_s, {u"n1"_s, u"n2"_s, u"n2"_s}}, f.source);
    EXPECT_EQ(buttonPages(pages[0]), QList<int>({3}));
    EXPECT_EQ(buttonPages(pages[1]), QList<int>({1}));
}

TEST(ReadPages, WhatEachPageTakesFromItsRecord)
{
    Folders f;
    storage::IdeaRecord rain = idea(u"Rain falls down"_s);
    rain.x = 0.25F;
    rain.y = 0.75F;
    rain.backColour = 0x00FF00;
    rain.hasPicture = true;
    rain.picRelFileName = u"CLIP\\weather\\rain.png"_s;
    rain.notes = u"wet\r\nand cold"_s;
    f.map.addIdea(u"n1"_s, rain);
    filtertest::write(f.map.path(u"n1.wav"_s), "RIFF");
    storage::IdeaRecord drawn = idea(u"Sun"_s);
    drawn.hasPicture = true;
    drawn.picRelFileName = u"WORKn2.bmp"_s;
    f.map.addIdea(u"n2"_s, drawn);
    // a picture path kept while the picture was switched off shows nothing
    storage::IdeaRecord off = idea(u"Wind"_s);
    off.picRelFileName = u"WORKn3.bmp"_s;
    f.map.addIdea(u"n3"_s, off);

    const QList<filter::Page> pages = filter::readPages({u"/x.pwr"_s, {u"n1"_s, u"n2"_s, u"n3"_s}}, f.source);
    ASSERT_EQ(pages.size(), 3);
    const filter::Page &page = pages[0];
    EXPECT_EQ(page.tag, u"n1"_s);
    EXPECT_EQ(page.text, u"Rain falls down"_s);
    // The page name is the first eight characters of the text.
    EXPECT_EQ(page.name, u"Rain fal"_s);
    // 0.25 x 0.9 x 1000 and 0.75 x 0.9 x 500 (337.5, to the even 338)
    EXPECT_EQ(page.x, 225);
    EXPECT_EQ(page.y, 338);
    EXPECT_EQ(page.colour, 0x00FF00);
    EXPECT_TRUE(page.hasPicture);
    // A CLIP picture path is found in the clipart folder with its backslashes turned to slashes. A
    // WORK one is found in the data folder without its prefix.
    EXPECT_EQ(page.picture, f.clipart + u"/weather/rain.png"_s);
    EXPECT_EQ(page.notes, u"wet\r\nand cold"_s);
    // The sound is the .wav named after the tag beside the record; n2 has none, so its sound stays
    // empty.
    EXPECT_EQ(page.soundFile, f.map.path(u"n1.wav"_s));
    EXPECT_EQ(pages[1].picture, f.map.path(u"n2.bmp"_s));
    EXPECT_TRUE(pages[1].soundFile.isEmpty());
    EXPECT_FALSE(pages[2].hasPicture);
    EXPECT_TRUE(pages[2].picture.isEmpty());
}

TEST(ReadPages, TagsAndRecordsThatNameNothingGiveEmptyPages)
{
    Folders f;
    f.map.addIdea(u"n1"_s, idea(u"one"_s));
    // a record cut short while it was written, and one outside the data folder
    filtertest::write(f.map.path(u"n2.txt"_s), "\"half\"\r\n\"80\"\r\n");
    filtertest::write(f.root.filePath(u"n3.txt"_s), storage::ideaRecordBytes(idea(u"outside"_s)));
    f.map.addLink(u"c1"_s, u"n1"_s, u"n2"_s);
    f.map.addLink(u"c2"_s, u"n1"_s, u"n4"_s);
    // a link record naming no idea is passed over
    filtertest::write(f.map.path(u"c3.txt"_s), "\"../n1\"\r\n\"n1\"\r\n");

    // Beside the good n1 come a damaged record, an empty tag, a path out of the data folder, a tag
    // with no record and an absolute path.
    const QStringList tags = {u"n1"_s, u"n2"_s, QString(), u"../n3"_s, u"n4"_s, u"/etc/passwd"_s};
    const QList<filter::Page> pages = filter::readPages({u"/x.pwr"_s, tags}, f.source);
    ASSERT_EQ(pages.size(), tags.size());
    // Page 0 is the one sound idea; every other page is empty text on white.
    for (qsizetype i = 1; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].text.isEmpty()) << i;
        EXPECT_EQ(pages[i].colour, 0xFFFFFF) << i;
    }
    // refused tags match no link; a missing or damaged record still has its
    // page, which the links to it reach
    EXPECT_TRUE(pages[3].tag.isEmpty());
    EXPECT_TRUE(pages[5].tag.isEmpty());
    // n2 is damaged and n4 has no record, yet links c1 and c2 still give page 1 buttons to pages 2
    // and 5; c3 names "../n1" and is passed over.
    EXPECT_EQ(buttonPages(pages[0]), QList<int>({2, 5}));
    EXPECT_EQ(buttonPages(pages[1]), QList<int>({1}));
    EXPECT_EQ(buttonPages(pages[4]), QList<int>({1}));
    EXPECT_TRUE(pages[3].buttons.isEmpty());
}

} // namespace
