/*
 * Table-driven tests for the word and file-name helpers, each case pairing an input with its exact
 * expected result.
 */
#include "common/words.h"

#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Words, LastWord)
{
    // A trailing blank keeps the word before it, blank included ("big red " gives "red "), while a
    // leading blank is dropped. With two blanks between words, only the part after the last blank
    // counts.
    const std::pair<QString, QString> cases[] = {
        {u"cat"_s, u"cat"_s},       {u"big red bus"_s, u"bus"_s}, {u"big red "_s, u"red "_s},
        {u" cat"_s, u"cat"_s},      {u"a"_s, u"a"_s},             {QString(), QString()},
        {u"x "_s, u"x "_s},         {u"two  blanks"_s, u"blanks"_s}};
    for (const auto &[text, word] : cases)
        EXPECT_EQ(common::lastWord(text), word) << text.toStdString();
}

TEST(Words, FirstWords)
{
    // A count past the end returns the whole text, and zero returns empty. With a double blank,
    // the second word is the empty text between the blanks, so "a  b" with 2 gives "a ".
    const std::tuple<QString, int, QString> cases[] = {
        {u"the big cat"_s, 1, u"the"_s},   {u"the big cat"_s, 2, u"the big"_s},
        {u"the big cat"_s, 3, u"the big cat"_s}, {u"the big cat"_s, 9, u"the big cat"_s},
        {u"cat"_s, 3, u"cat"_s},            {u"a  b"_s, 2, u"a "_s},
        {u"the big cat"_s, 0, QString()},   {QString(), 2, QString()}};
    for (const auto &[text, n, words] : cases)
        EXPECT_EQ(common::firstWords(text, n), words) << text.toStdString() << " " << n;
}

TEST(Words, FileNames)
{
    EXPECT_EQ(common::fileNamePart(u"/maps/class 3/volcano.mlm"_s), u"volcano.mlm");
    // Backslashes also separate folders.
    EXPECT_EQ(common::fileNamePart(u"C:\\maps\\volcano.mlm"_s), u"volcano.mlm");
    EXPECT_EQ(common::fileNamePart(u"volcano"_s), u"volcano");
    EXPECT_EQ(common::baseName(u"/opt/leafpress/leafpress"_s), u"leafpress");
    // Only the last extension is removed.
    EXPECT_EQ(common::baseName(u"/maps/my.old.map.mlm"_s), u"my.old.map");
    // A dot in a folder name is not taken as an extension.
    EXPECT_EQ(common::baseName(u"/maps.d/volcano"_s), u"volcano");
}

} // namespace
