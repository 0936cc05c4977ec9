/*
 * Checks the translation table that is read from quoted, comma-separated text or from a lang.txt
 * file. Each line holds an original and its translation. A lookup must match the whole original
 * exactly, and any other text comes back unchanged. A missing or unreadable source, or one with an
 * odd count of items, gives fewer pairs or none instead of failing.
 */
#include "settings/language.h"

#include "tests/support/printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Language, TranslatesExactTextsOnly)
{
    const settings::Language language = settings::Language::fromText(
        u"\"Yes\",\"Oui\"\r\n"
        "\"No\",\"\"\r\n"
        "\"No\",\"Non\"\r\n"
        "\"No\",\"Nein\"\r\n"
        "\"Save?\",\"Enregistrer ?\"\r\n"_s);
    // All five lines count as pairs, the empty translation and the repeated original included.
    EXPECT_EQ(language.count(), 5);
    EXPECT_EQ(language.translateText(u"Yes"_s), u"Oui");
    // the first pair with a translation wins
    EXPECT_EQ(language.translateText(u"No"_s), u"Non");
    EXPECT_EQ(language.translateText(u"Save?"_s), u"Enregistrer ?");
    // letter case and blanks count
    EXPECT_EQ(language.translateText(u"yes"_s), u"yes");
    EXPECT_EQ(language.translateText(u"Yes "_s), u"Yes ");
    EXPECT_EQ(language.translateText(u"Exit?"_s), u"Exit?");
}

TEST(Language, OddLastItemIsDropped)
{
    // The lone "No" has no partner, so only the first pair is kept and "No" comes back as it was.
    const settings::Language language = settings::Language::fromText(u"\"Yes\",\"Oui\"\r\n\"No\"\r\n"_s);
    EXPECT_EQ(language.count(), 1);
    EXPECT_EQ(language.translateText(u"No"_s), u"No");
}

TEST(Language, MissingOrUnreadableFileGivesNoPairs)
{
    QTemporaryDir dir;
    EXPECT_EQ(settings::Language::fromFile(dir.filePath(u"lang.txt"_s)).count(), 0);
    // a folder where the file should be
    EXPECT_EQ(settings::Language::fromFile(dir.path()).count(), 0);
    EXPECT_EQ(settings::languageFilePath(dir.path()), dir.path() + u"/lang.txt"_s);
}

TEST(Language, OlderFilesKeepTheirAccents)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"lang.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The split literal ends the hex escape, so it stays one byte, 0xE9, which is not valid UTF-8
    // before "c". It must still read back as U+00E9.
    file.write("\"Exit?\",\"Quitter l'\xE9""cole ?\"\r\n");
    file.close();
    EXPECT_EQ(settings::Language::fromFile(file.fileName()).translateText(u"Exit?"_s), u"Quitter l'\u00e9cole ?");
}

} // namespace
