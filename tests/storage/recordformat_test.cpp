/*
 * Checks reading and writing of idea and link records, which are lines of quoted values ending in
 * CR LF, and the turning of picture paths into CLIP and WORK tokens and back. Idea records hold 17
 * lines in a fixed order. The tests write one and read it back, read an older Windows-1252 record
 * and refuse cut-off ones. withLine replaces single lines to pin how texts, names, paths and
 * numbers from any writer are cut, dropped or held within bounds. Link records are checked for
 * arrow states, colours, owners and short records that repeat their last value.
 */
#include "storage/recordformat.h"

#include "common/pathtokens.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Fills all 17 fields, with double quotes in the text and notes and non-ASCII letters in the text
// and owner, so both encoding and quote handling show in the written bytes.
storage::IdeaRecord sampleIdea()
{
    storage::IdeaRecord r;
    r.text = u"Volcanoes \"erupt\" — café"_s;
    r.width = 92.5F;
    r.height = 93;
    r.x = 0.4166667F;
    r.y = 0.25F;
    r.hasPicture = true;
    r.picRelFileName = u"WORKn123.bmp"_s;
    r.picWidth = 48;
    r.picHeight = 40;
    r.hasBorder = false;
    // 16777215 is the largest 24-bit colour, the top of the range a record's colour may take.
    r.backColour = 16777215;
    r.fontColour = 255;
    r.fontName = u"Comic Sans MS"_s;
    r.fontSize = 18;
    r.notes = u"hot \"rock\", ash"_s;
    r.owner = u"Zoë"_s;
    r.linkedFile = u"/home/pupil/lava.png"_s;
    return r;
}

TEST(IdeaRecord, WrittenAndReadBack)
{
    const storage::IdeaRecord written = sampleIdea();
    const QByteArray bytes = storage::ideaRecordBytes(written);
    // The bytes are UTF-8, each value in double quotes followed by CR LF; quotes inside the text
    // are written as apostrophes, and floats keep their short decimal form, 92.5 and 0.4166667.
    EXPECT_TRUE(bytes.startsWith("\"Volcanoes 'erupt' \xE2\x80\x94 caf\xC3\xA9\"\r\n\"92.5\"\r\n\"93\"\r\n\"0.4166667\"\r\n\"0.25\"\r\n\"True\"\r\n"));
    // 17 line ends, one for each field.
    EXPECT_EQ(bytes.count("\r\n"), 17);
    const std::optional<storage::IdeaRecord> read = storage::readIdeaRecord(bytes);
    ASSERT_TRUE(read);
    storage::IdeaRecord expected = written;
    // double quotes come back as apostrophes, in the text, notes and owner
    expected.text = common::quotesToApostrophes(expected.text);
    expected.notes = common::quotesToApostrophes(expected.notes);
    EXPECT_EQ(*read, expected);
}

TEST(IdeaRecord, OlderRecordsInWindows1252WithCrLf)
{
    // Lines in order: text, width, height, x, y, hasPicture, picture path, picture width, picture
    // height, border, back colour, font colour, font name, font size, notes, owner, linked file.
    const QByteArray handMade = "\"Caf\xE9\"\r\n\"70\"\r\n\"37\"\r\n\"0.5\"\r\n\"0.5\"\r\n\"False\"\r\n\"\"\r\n\"48\"\r\n"
                                "\"48\"\r\n\"True\"\r\n\"65535\"\r\n\"0\"\r\n\"Arial\"\r\n\"14\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n";
    const std::optional<storage::IdeaRecord> read = storage::readIdeaRecord(handMade);
    ASSERT_TRUE(read);
    // The lone byte 0xE9 reads as é, as in Windows-1252.
    EXPECT_EQ(read->text, u"Caf\u00e9");
    EXPECT_EQ(read->backColour, 65535);
    EXPECT_TRUE(read->hasBorder);
}

TEST(IdeaRecord, ShortOrDamagedRecordsAreNotRead)
{
    const QByteArray whole = storage::ideaRecordBytes(sampleIdea());
    // Finds the end of the ninth CR LF, so the first case holds exactly nine whole lines.
    const qsizetype ninthLineEnd = [&] {
        qsizetype at = -1;
        for (int i = 0; i < 9; ++i)
            at = whole.indexOf("\r\n", at + 1);
        return at + 2;
    }();
    // The cases are nine lines, nothing, bytes that are no record, and the record cut just before
    // the font name, which leaves twelve lines.
    const QByteArray cases[] = {whole.left(ninthLineEnd), QByteArray(), QByteArray("\x00\xff\x13garbage\x01", 12),
                                whole.left(whole.indexOf("\"Comic"))};
    for (const QByteArray &bytes : cases)
        EXPECT_FALSE(storage::readIdeaRecord(bytes).has_value()) << bytes.size();
}

// A sane record with one of its lines (1 to 17) replaced by the value.
QByteArray withLine(const QByteArray &sane, int line, const QByteArray &value)
{
    // Splitting on LF leaves each line ending in CR, so the replacement adds the CR back and join
    // restores CR LF; line counts from 1.
    QList<QByteArray> lines = sane.split('\n');
    lines[line - 1] = '"' + value + "\"\r";
    return lines.join('\n');
}

// What another copy, or anybody, may have put into a record's texts: each
// row replaces one line of a sane record and says what is read instead.
TEST(IdeaRecord, TextsKeptWithinReason)
{
    using storage::IdeaRecord;
    // One character outside the Basic Multilingual Plane, two UTF-16 units, so it lands across the
    // cut point.
    const QString smile = u"\U0001F600"_s;
    struct Row {
        const char *what;
        int line;
        QString value;
        std::function<void(IdeaRecord &)> expected;
    };
    // Worked cut: 32766 x plus the two units of smile make 32768; a cut at 32767 would split the
    // pair, so the whole pair goes and 32766 units remain.
    const Row rows[] = {
        {"controls in the text become blanks", 1, u"a\tb\001c\r\nd"_s, [](IdeaRecord &r) { r.text = u"a b c  d"_s; }},
        {"a long text is cut", 1, QString(40000, u'x'), [](IdeaRecord &r) { r.text = QString(32767, u'x'); }},
        {"never inside a surrogate pair", 1, QString(32766, u'x') + smile,
         [](IdeaRecord &r) { r.text = QString(32766, u'x'); }},
        {"notes keep their lines and tabs", 15, u"one\r\ntwo\tthree\x02\x9b"_s,
         [](IdeaRecord &r) { r.notes = u"one\r\ntwo\tthree  "_s; }},
        {"long notes are cut", 15, QString(70000, u'n'), [](IdeaRecord &r) { r.notes = QString(65535, u'n'); }},
        {"controls in the owner become blanks", 16, u"Sam\r\nX\x07"_s, [](IdeaRecord &r) { r.owner = u"Sam  X "_s; }},
        {"a long owner is cut", 16, QString(300, u'o'), [](IdeaRecord &r) { r.owner = QString(255, u'o'); }},
        {"a font name with a control is dropped", 13, u"Arial\x01"_s, [](IdeaRecord &r) { r.fontName.clear(); }},
        {"a long font name is dropped", 13, QString(256, u'f'), [](IdeaRecord &r) { r.fontName.clear(); }},
        {"a path with a line break is dropped", 7, u"WORKn1.bmp\n../x"_s,
         [](IdeaRecord &r) { r.picRelFileName.clear(); }},
        {"a long path is dropped, not cut", 17, u"/"_s + QString(4096, u'p'),
         [](IdeaRecord &r) { r.linkedFile.clear(); }},
    };
    const QByteArray sane = storage::ideaRecordBytes(sampleIdea());
    // Expectations start from the record as read back, not from sampleIdea, because its quotes
    // have already turned into apostrophes.
    const IdeaRecord base = *storage::readIdeaRecord(sane);
    for (const Row &row : rows) {
        const std::optional<IdeaRecord> read = storage::readIdeaRecord(withLine(sane, row.line, row.value.toUtf8()));
        ASSERT_TRUE(read) << row.what;
        IdeaRecord expected = base;
        row.expected(expected);
        EXPECT_TRUE(*read == expected) << row.what;
    }
}

// Every number a record holds is read within its bounds, whoever wrote it:
// nothing larger than the program itself makes.
struct BoundRow {
    const char *name;
    int line;
    QByteArray value;
    std::function<void(storage::IdeaRecord &)> expected;
};

// Gives gtest the row's name when it prints a failing parameter.
void PrintTo(const BoundRow &row, std::ostream *os)
{
    *os << row.name;
}

class FieldBounds : public testing::TestWithParam<BoundRow>
{
};

// Each row replaces one line of a sane record with the raw value and changes only the matching
// field of the expected record.
TEST_P(FieldBounds, NumberReadWithinItsBounds)
{
    const QByteArray sane = storage::ideaRecordBytes(sampleIdea());
    storage::IdeaRecord expected = *storage::readIdeaRecord(sane);
    GetParam().expected(expected);
    const std::optional<storage::IdeaRecord> read =
        storage::readIdeaRecord(withLine(sane, GetParam().line, GetParam().value));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, expected);
}

using storage::IdeaRecord;
// The last argument names each test after its row, so row names must keep to letters, digits and
// underscores, as gtest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(
    IdeaRecord, FieldBounds,
    testing::Values(
        // font sizes: the size list's smallest to largest; 0 or nothing is none
        BoundRow{"Font200", 14, "200", [](IdeaRecord &r) { r.fontSize = 32; }},
        BoundRow{"FontBeyondAnInt", 14, "1e300", [](IdeaRecord &r) { r.fontSize = 32; }},
        BoundRow{"Font4", 14, "4", [](IdeaRecord &r) { r.fontSize = 8; }},
        BoundRow{"FontBetweenSteps", 14, "13", [](IdeaRecord &r) { r.fontSize = 13; }},
        BoundRow{"FontZeroIsNone", 14, "0", [](IdeaRecord &r) { r.fontSize = 0; }},
        BoundRow{"FontMissingIsNone", 14, "", [](IdeaRecord &r) { r.fontSize = 0; }},
        BoundRow{"FontNegativeIsNone", 14, "-3", [](IdeaRecord &r) { r.fontSize = 0; }},
        // positions: fractions of the page
        BoundRow{"LeftOfThePage", 4, "-5", [](IdeaRecord &r) { r.x = 0; }},
        BoundRow{"BeyondAFloat", 4, "-1e39", [](IdeaRecord &r) { r.x = 0; }},
        BoundRow{"BelowThePage", 5, "1.5", [](IdeaRecord &r) { r.y = 1; }},
        BoundRow{"OnTheEdge", 5, "1", [](IdeaRecord &r) { r.y = 1; }},
        // box sides: never wider than the widest idea
        BoundRow{"WidthBeyondAFloat", 2, "1e300", [](IdeaRecord &r) { r.width = 4096; }},
        BoundRow{"NegativeHeight", 3, "-3", [](IdeaRecord &r) { r.height = 0; }},
        // pictures: 48 high at most, no wider than the widest idea
        BoundRow{"PictureWidth5000", 8, "5000", [](IdeaRecord &r) { r.picWidth = 4096; }},
        BoundRow{"PictureWidthBeyondAnInt", 8, "2147483648", [](IdeaRecord &r) { r.picWidth = 4096; }},
        BoundRow{"PictureHeight200", 9, "200", [](IdeaRecord &r) { r.picHeight = 48; }},
        BoundRow{"PictureHeight48", 9, "48", [](IdeaRecord &r) { r.picHeight = 48; }},
        BoundRow{"NegativePictureHeight", 9, "-5", [](IdeaRecord &r) { r.picHeight = 0; }},
        // colours: 24 bits, anything else is none
        BoundRow{"ColourBeyond24Bits", 11, "16777216", [](IdeaRecord &r) { r.backColour = -1; }},
        BoundRow{"NegativeColour", 12, "-1", [](IdeaRecord &r) { r.fontColour = -1; }},
        BoundRow{"HexadecimalColour", 11, "&HFF", [](IdeaRecord &r) { r.backColour = 255; }}),
    [](const testing::TestParamInfo<BoundRow> &param) { return std::string(param.param.name); });


// A value written without quotes may hold a double quote, which no quoted
// value can: such a name or path is dropped, so that the record written
// again reads the same and never names another, shorter file.
TEST(IdeaRecord, NamesHoldingADoubleQuoteAreDropped)
{
    QList<QByteArray> lines = storage::ideaRecordBytes(sampleIdea()).split('\n');
    lines[6] = "WORKn1\"x.bmp\r";
    lines[12] = "Comic \"Sans\"\r";
    lines[16] = "/home/pupil/\"lava\"\r";
    const std::optional<storage::IdeaRecord> read = storage::readIdeaRecord(lines.join('\n'));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->picRelFileName, QString());
    EXPECT_EQ(read->fontName, QString());
    EXPECT_EQ(read->linkedFile, QString());
    // Written and read again, the record comes back the same, with all three names still empty.
    EXPECT_TRUE(storage::readIdeaRecord(storage::ideaRecordBytes(*read)) == read);
}

TEST(RecordNames, OnlyTheLetterAndDigits)
{
    // Up to 18 digits pass and 19 fail; eighteen nines still fit in a signed 64-bit integer,
    // nineteen do not. Only ASCII digits count, so the Arabic-Indic digit fails, as do signs,
    // blanks and an upper-case letter.
    const std::pair<QString, bool> names[] = {
        {u"n1"_s, true}, {u"n100000000"_s, true}, {u"n"_s + QString(18, u'9'), true},
        {u"n"_s + QString(19, u'9'), false}, {u"n"_s, false}, {u"nabc"_s, false}, {u"n../../x"_s, false},
        {u"N1"_s, false}, {u"c1"_s, false}, {u"n1 "_s, false}, {u"n-1"_s, false}, {u"n\u0661"_s, false}};
    for (const auto &[name, ok] : names)
        EXPECT_EQ(storage::isRecordName(name, u'n'), ok) << name.toStdString();
    // The letter is the second argument, so a c name passes when c is asked for.
    EXPECT_TRUE(storage::isRecordName(u"c42"_s, u'c'));
}

TEST(LinkRecord, ArrowStatesAndColoursKeptWithinReason)
{
    // any number but 0 and 2 shows the arrow at end 1, so every other one is read as 1
    const std::pair<QByteArray, QString> states[] = {
        {"0", u"0"_s}, {"2", u"2"_s}, {"", u""_s}, {"n3", u"n3"_s}, {"1e300", u"1"_s}, {"-1", u"1"_s},
        {"2147483648", u"1"_s}, {"3", u"1"_s}, {"1\x01", u"1"_s}, {QByteArray(300, '0'), u"0"_s}};
    for (const auto &[raw, state] : states) {
        // Only the fourth line, the arrow state, varies; text that is no number at all, such as n3
        // or nothing, is kept as written, while 300 zeros still read as 0.
        const storage::LinkRecord r =
            storage::readLinkRecord("\"n1\"\r\n\"n2\"\r\n\"255\"\r\n\"" + raw + "\"\r\n\"\"\r\n");
        EXPECT_EQ(r.arrowState, state) << raw.toStdString();
    }
    const std::pair<QByteArray, storage::Colour> colours[] = {
        {"255", 255}, {"-1", -1}, {"16777216", -1}, {"1e300", -1}};
    // A colour outside 0 to 16777215, or one that is not a whole number, reads as -1.
    for (const auto &[raw, colour] : colours)
        EXPECT_EQ(storage::readLinkRecord("\"n1\"\r\n\"n2\"\r\n\"" + raw + "\"\r\n").colour, colour)
            << raw.toStdString();
    // CR, LF and the escape control in the owner each become a blank.
    EXPECT_EQ(storage::readLinkRecord("\"n1\"\r\n\"n2\"\r\n\"0\"\r\n\"1\"\r\n\"A\r\nB\x1b\"\r\n").owner, u"A  B ");
}

TEST(LinkRecord, WrittenReadAndShortRecordsRepeatTheLastValue)
{
    const storage::LinkRecord link{u"n1"_s, u"n2"_s, 16711680, u"2"_s, u"Sam \"S\""_s};
    // Read back, the quotes in the owner have become apostrophes, as in idea texts.
    const std::optional<storage::LinkRecord> back = storage::readLinkRecord(storage::linkRecordBytes(link));
    EXPECT_EQ(back->end1, u"n1");
    EXPECT_EQ(back->colour, 16711680);
    EXPECT_EQ(back->owner, u"Sam 'S'");

    // only the two ends: colour, state and owner take end 2's value
    const storage::LinkRecord shortOne = storage::readLinkRecord("\"n1\"\r\n\"n2\"\r\n");
    EXPECT_EQ(shortOne.end2, u"n2");
    // Colour still reads 0, while the state and owner take end 2's text.
    EXPECT_EQ(shortOne.colour, 0);
    EXPECT_EQ(shortOne.arrowState, u"n2");
    EXPECT_EQ(shortOne.owner, u"n2");
    // No bytes at all read as a default-constructed record.
    EXPECT_EQ(storage::readLinkRecord(QByteArray()), storage::LinkRecord());
}

TEST(PathTokens, ClipartAndWorkingFolder)
{
    const QString clip = u"/school/mindloom/clipart"_s;
    const QString work = u"/school/mindloom/data"_s;
    // A path starting with the clipart or working folder becomes CLIP or WORK plus the rest;
    // clipartx shares the prefix text but is another folder, so it stays whole.
    const std::pair<QString, QString> toToken[] = {
        {u"/school/mindloom/clipart/animals/cat.wmf"_s, u"CLIPanimals/cat.wmf"_s},
        {u"/school/mindloom/data/n12.bmp"_s, u"WORKn12.bmp"_s},
        {u"/school/mindloom/clipartx/cat.wmf"_s, u"/school/mindloom/clipartx/cat.wmf"_s},
        {u"/home/pupil/dog.png"_s, u"/home/pupil/dog.png"_s},
        // a path that leaves its folder again is kept as it is
        {u"/school/mindloom/clipart/../data/../../x.png"_s, u"/school/mindloom/clipart/../data/../../x.png"_s},
        {u"/school/mindloom/data/a..b.bmp"_s, u"WORKa..b.bmp"_s}};
    for (const auto &[path, token] : toToken)
        EXPECT_EQ(common::toPathToken(path, clip, work), token);

    // Backslashes in a token are read as slashes, and any token whose rest climbs out of its
    // folder with .. gives an empty path.
    const std::pair<QString, QString> fromToken[] = {
        {u"CLIPanimals/cat.wmf"_s, u"/school/mindloom/clipart/animals/cat.wmf"_s},
        {u"CLIP\\animals\\cat.wmf"_s, u"/school/mindloom/clipart/animals/cat.wmf"_s},
        {u"WORKn12.bmp"_s, u"/school/mindloom/data/n12.bmp"_s},
        {u"/home/pupil/dog.png"_s, u"/home/pupil/dog.png"_s},
        // a token names a file in its folder or nothing, never one above it
        {u"CLIP.."_s, QString()},
        {u"WORK../../etc/passwd"_s, QString()},
        {u"CLIPanimals\\..\\..\\x.wmf"_s, QString()},
        {u"WORK/../n1.bmp"_s, QString()}};
    for (const auto &[token, path] : fromToken)
        EXPECT_EQ(common::fromPathToken(token, clip, work), path);
    // WORK always means the current working folder
    EXPECT_EQ(common::fromPathToken(u"WORKn12.bmp"_s, clip, u"/srv/shared/maps/ours"_s), u"/srv/shared/maps/ours/n12.bmp");
}

} // namespace
