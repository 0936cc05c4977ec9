/*
 * Checks loading the tag word list, a count line followed by word,picture lines, and offering
 * pictures for the last word typed. Entries are numbered from 1, and the letter index leads from
 * each letter to its first entry.
 */
#include "format/tagwords.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Six entries in word order. The quoted "yak" loads without its quotes, and yak has two entries.
const QByteArray kList = "6\r\n"
                         "wand,magic\\wand.bmp\r\n"
                         "whale,sea\\whale.bmp\r\n"
                         "\"yak\",animals\\yak.bmp\r\n"
                         "yak,animals\\*.bmp\r\n"
                         "yo-yo,toys\\yoyo.bmp\r\n"
                         "zebra,animals\\zebra.bmp\r\n";

TEST(TagWords, TheLetterIndexSkipsLettersWithoutWords)
{
    const format::TagWords words = format::loadTagWords(kList);
    ASSERT_EQ(words.count(), 6);
    // index[n] holds the number of the first entry whose word starts with the nth letter, or 0 if
    // no word does, so x stays 0; index[27] holds the count.
    std::array<int, 28> expected = {};
    expected[23] = 1; // w
    expected[25] = 3; // y
    expected[26] = 6; // z
    expected[27] = 6;
    EXPECT_EQ(words.index, expected);
    EXPECT_EQ(words.entries.at(3).word, u"yak");
    EXPECT_EQ(words.entries.at(3).picture, u"animals\\yak.bmp");
}

TEST(TagWords, OfferTheEntriesOfTheLastWord)
{
    const format::TagWords words = format::loadTagWords(kList);
    // Only the last word typed counts, matched regardless of case. An entry whose picture is
    // already the idea's, held with a CLIP prefix, is left out.
    const struct {
        QString typed;
        QString current;
        QStringList offers;
    } cases[] = {
        {u"a big whale"_s, {}, {u"sea\\whale.bmp"_s}},
        {u"the first wand"_s, {}, {u"magic\\wand.bmp"_s}}, // w is found although no word begins with x
        {u"Wand"_s, {}, {u"magic\\wand.bmp"_s}},           // typed with a capital
        {u"a wand "_s, {}, {}},                             // a blank at the end stays part of the word
        {u"my yak"_s, {}, {u"animals\\yak.bmp"_s, u"animals\\*.bmp"_s}},
        {u"my yak"_s, u"CLIPanimals\\yak.bmp"_s, {u"animals\\*.bmp"_s}}, // already the idea's picture
        {u"zebra"_s, {}, {u"animals\\zebra.bmp"_s}},
        {u"xylophone"_s, {}, {}},
        {u"1wand"_s, {}, {}},
        {u"\u00e9t\u00e9"_s, {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(format::picturesFor(words, c.typed, c.current), c.offers) << c.typed.toStdString();
}

TEST(TagWords, ADamagedListLoadsWhatIsSound)
{
    const struct {
        const char *what;
        QByteArray bytes;
        QStringList words;
    } cases[] = {
        {"nothing", "", {}},
        {"a count and no entries", "5\r\n", {}},
        {"fewer entries than announced", "3\r\nant,a.bmp\r\nbee,b.bmp\r\n", {u"ant"_s, u"bee"_s}},
        {"more entries than announced", "1\r\nant,a.bmp\r\nbee,b.bmp\r\n", {u"ant"_s}},
        {"a negative count", "-4\r\nant,a.bmp\r\n", {}},
        {"no number at all", "many\r\nant,a.bmp\r\n", {}},
        {"words not starting a to z", "4\r\nAnt,a.bmp\r\n,b.bmp\r\n9lives,c.bmp\r\ncat,c.bmp\r\n", {u"cat"_s}},
        {"a half entry", "2\r\nant,a.bmp\r\nbee", {u"ant"_s}},
    };
    // Whatever the damage, sound entries load up to the announced count, and index[27] still
    // equals the count loaded.
    for (const auto &c : cases) {
        const format::TagWords words = format::loadTagWords(c.bytes);
        QStringList loaded;
        for (int e = 1; e <= words.count(); ++e)
            loaded << words.entries.at(e).word;
        EXPECT_EQ(loaded, c.words) << c.what;
        EXPECT_EQ(words.index[27], words.count()) << c.what;
    }
    // An absurd count is held to the most the list may hold.
    const format::TagWords huge = format::loadTagWords("99999999\r\nant,a.bmp\r\n");
    EXPECT_EQ(huge.count(), 1);
}

} // namespace
