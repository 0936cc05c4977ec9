/*
 * Unit tests for the common text helpers. They cover decoding bytes as UTF-8 with a Windows-1252
 * fallback, splitting lines and writing them with CRLF, replacing and appending to whole files,
 * reading key=value settings from lines or a file, parsing comma-separated quoted items, and
 * joining, normalising and unquoting paths. Each test feeds literal inputs and compares the exact
 * result, so the expectations spell out the edge cases: empty input, missing files, trailing
 * separators. Only the ProgramFolder test changes the process environment, and it clears
 * MINDLOOM_HOME again before it ends.
 */
#include "common/paths.h"
#include "common/sequentialinput.h"
#include "common/settingsreader.h"
#include "common/textfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(DecodeText, Utf8WithWindows1252Fallback)
{
    EXPECT_EQ(common::decodeText("caf\xC3\xA9"), u"café");
    // A leading UTF-8 byte order mark is dropped rather than kept as a character, so both inputs
    // decode to the same string.
    EXPECT_EQ(common::decodeText("\xEF\xBB\xBF" "caf\xC3\xA9"), u"café");
    // Older files: Windows-1252, including the letters only it has.
    EXPECT_EQ(common::decodeText("caf\xE9 \x80 \x96"), u"caf\u00e9 \u20ac \u2013");
}

TEST(SplitLines, AnyLineEnd)
{
    // Each of CRLF, LF and a lone CR ends a line, and CRLF counts as one break, not two.
    EXPECT_EQ(common::splitLines(u"a\r\nb\nc\rd"_s), QStringList({u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    // An empty line in the middle stays as an empty string, but the final line end adds no
    // trailing empty entry: three line ends give three entries.
    EXPECT_EQ(common::splitLines(u"a\r\n\r\nb\r\n"_s), QStringList({u"a"_s, QString(), u"b"_s}));
    // Empty text gives no lines at all, not one empty line.
    EXPECT_TRUE(common::splitLines(QString()).isEmpty());
}

TEST(WriteTextLines, Utf8WithCrLf)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The empty last element still gets its own CRLF, so two elements give two line ends, and the
    // text is written as UTF-8.
    ASSERT_TRUE(common::writeTextLines(buffer, {u"é=1"_s, QString()}));
    EXPECT_EQ(buffer.data(), QByteArray("\xC3\xA9=1\r\n\r\n"));
}

TEST(WriteTextFile, ReplacesTheWholeFileAndAppends)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"f.txt"_s);
    ASSERT_TRUE(common::writeTextFileLines(path, {u"one"_s, u"two"_s, u"three"_s}));
    // The second write replaces the file, so the three earlier lines are gone before the append
    // adds after "four".
    ASSERT_TRUE(common::writeTextFileLines(path, {u"four"_s}));
    ASSERT_TRUE(common::appendTextLine(path, u"five"_s));
    EXPECT_EQ(common::readTextFileLines(path), QStringList({u"four"_s, u"five"_s}));
    // A missing file reads as std::nullopt rather than as an empty list.
    EXPECT_EQ(common::readTextFileLines(dir.filePath(u"missing"_s)), std::nullopt);
    // Appending does not create missing folders, so the write fails and reports false.
    EXPECT_FALSE(common::appendTextLine(dir.filePath(u"no/such/folder.txt"_s), u"x"_s));
}

TEST(ReadSetting, PrefixMatchLastLineWinsEmptyGivesDefault)
{
    const QStringList lines = {u"[Main]"_s,         u"maxNumIdeas=100"_s, u"maxNumIdeas=120"_s,
                               u"SaveDir = /x"_s,   u"DataPath="_s,       u"font0"_s,
                               u"errorHandleMode=warn"_s, u"errorHandleMode="_s};
    // Two lines carry the key, and the later one (120) wins.
    EXPECT_EQ(common::readSetting(lines, u"maxNumIdeas", u"250"_s), u"120");
    // The character after the key is skipped whatever it is; blanks stay.
    EXPECT_EQ(common::readSetting(lines, u"SaveDir", u"MYDOCS"_s), u"= /x");
    // An empty value falls back to the default instead of being returned as empty.
    EXPECT_EQ(common::readSetting(lines, u"DataPath", u"d"_s), u"d");
    // With nothing after the key, the line counts as absent.
    EXPECT_EQ(common::readSetting(lines, u"font0", u"Arial"_s), u"Arial");
    // The later empty line overrides the earlier "warn", so the last match is empty and gives the
    // default.
    EXPECT_EQ(common::readSetting(lines, u"errorHandleMode", u"ignore"_s), u"ignore");
    // Keys compare case-sensitively.
    EXPECT_EQ(common::readSetting(lines, u"maxnumideas", u"250"_s), u"250");
    // "[Main]" does not match "Main", because a line must start with the key.
    EXPECT_EQ(common::readSetting(lines, u"Main", u"x"_s), u"x");
}

TEST(ReadSetting, FromAFileOrItsAbsence)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"mindloom.ini"_s);
    // Before the file exists, the default comes back.
    EXPECT_EQ(common::readSetting(path, u"ClipartLocation", u"none"_s), u"none");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The bytes are written raw with a CRLF end, so reading must apply the decoding fallback and
    // drop the CR to give the expected value.
    file.write("ClipartLocation=/srv/clip\xE9\r\n");
    file.close();
    EXPECT_EQ(common::readSetting(path, u"ClipartLocation", u"none"_s), u"/srv/clipé");
}

TEST(SequentialItems, QuotedAndPlainItems)
{
    // Each pair is input text and its expected items. Commas and line ends separate items, and
    // quotes keep commas and line breaks inside one item. Text after a closing quote, up to the
    // next comma, is dropped, and blanks around unquoted items are trimmed. Blank lines between
    // items add nothing, but an empty field before a line end adds an empty item.
    const std::pair<QString, QStringList> cases[] = {
        {u"\"Yes\",\"Oui\"\r\n\"No\",\"Non\"\r\n"_s, {u"Yes"_s, u"Oui"_s, u"No"_s, u"Non"_s}},
        {u"  \"a, b\" , \"c\"\n"_s, {u"a, b"_s, u"c"_s}},
        {u"plain one  ,  two\n"_s, {u"plain one"_s, u"two"_s}},
        {u"\"x\"junk,\"y\""_s, {u"x"_s, u"y"_s}},
        {u"\"line\r\nbreak\",z"_s, {u"line\r\nbreak"_s, u"z"_s}},
        {u"\"\",\"\""_s, {QString(), QString()}},
        {u"a,\r\nb"_s, {u"a"_s, QString(), u"b"_s}},
        {u"\r\n\r\n\"a\"\r\n\r\n\"b\""_s, {u"a"_s, u"b"_s}},
        {u"\"unclosed, still"_s, {u"unclosed, still"_s}},
        {QString(), {}},
    };
    for (const auto &[text, items] : cases)
        EXPECT_EQ(common::readSequentialItems(text), items) << text.toStdString();
    // The second argument caps the item count, so reading stops after three.
    EXPECT_EQ(common::readSequentialItems(u"a,b,c,d"_s, 3), QStringList({u"a"_s, u"b"_s, u"c"_s}));
    // With a cap of one, the empty item after the trailing comma is never read.
    EXPECT_EQ(common::readSequentialItems(u"a,"_s, 1), QStringList({u"a"_s}));
}

TEST(Paths, DoubledSeparatorsAndQuotes)
{
    // A trailing slash on the folder is not doubled.
    EXPECT_EQ(common::joinPath(u"/school/"_s, u"mindloom.ini"_s), u"/school/mindloom.ini");
    EXPECT_EQ(common::joinPath(u"/"_s, u"errors.txt"_s), u"/errors.txt");
    // A leading double slash (a network share) is kept, while later runs of slashes collapse to
    // one.
    EXPECT_EQ(common::normalisePath(u"//server/share//maps///a"_s), u"//server/share/maps/a");
    EXPECT_EQ(common::normalisePath(u"//server/share/maps"_s), u"//server/share/maps");
    // Three leading slashes shrink to two, not one.
    EXPECT_EQ(common::normalisePath(u"///maps/a"_s), u"//maps/a");
    // A trailing run of slashes collapses, but one trailing slash remains.
    EXPECT_EQ(common::normalisePath(u"/maps/a//"_s), u"/maps/a/");
    EXPECT_EQ(common::stripQuotes(u"\"/maps/my map.mlm\""_s), u"/maps/my map.mlm");
    // An opening quote with no closing one is still removed.
    EXPECT_EQ(common::stripQuotes(u"\"/maps/a.mlm"_s), u"/maps/a.mlm");
    EXPECT_EQ(common::stripQuotes(u"\""_s), QString());
    // A quote that is not at the start is left alone.
    EXPECT_EQ(common::stripQuotes(u"a\"b"_s), u"a\"b");
}

TEST(Paths, ProgramFolderFollowsMindloomHome)
{
    QTemporaryDir dir;
    // The trailing "/./" checks that programFolder returns a cleaned absolute path, not the
    // variable verbatim.
    qputenv("MINDLOOM_HOME", dir.path().toLocal8Bit() + "/./");
    EXPECT_EQ(common::programFolder(), QDir(dir.path()).absolutePath());
    qunsetenv("MINDLOOM_HOME");
    // With the variable unset, it falls back to the executable's folder.
    EXPECT_EQ(common::programFolder(), QCoreApplication::applicationDirPath());
}

} // namespace
