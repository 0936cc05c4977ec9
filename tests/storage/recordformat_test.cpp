#include "storage/recordformat.h"

#include "common/pathtokens.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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
    EXPECT_TRUE(bytes.startsWith("\"Volcanoes 'erupt' \xE2\x80\x94 caf\xC3\xA9\"\r\n\"92.5\"\r\n\"93\"\r\n\"0.4166667\"\r\n\"0.25\"\r\n\"True\"\r\n"));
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
    const QByteArray handMade = "\"Caf\xE9\"\r\n\"70\"\r\n\"37\"\r\n\"0.5\"\r\n\"0.5\"\r\n\"False\"\r\n\"\"\r\n\"48\"\r\n"
                                "\"48\"\r\n\"True\"\r\n\"65535\"\r\n\"0\"\r\n\"Arial\"\r\n\"14\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n";
    const std::optional<storage::IdeaRecord> read = storage::readIdeaRecord(handMade);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, u"Caf\u00e9");
    EXPECT_EQ(read->backColour, 65535);
    EXPECT_TRUE(read->hasBorder);
}

TEST(IdeaRecord, ShortOrDamagedRecordsAreNotRead)
{
    const QByteArray whole = storage::ideaRecordBytes(sampleIdea());
    const qsizetype ninthLineEnd = [&] {
        qsizetype at = -1;
        for (int i = 0; i < 9; ++i)
            at = whole.indexOf("\r\n", at + 1);
        return at + 2;
    }();
    const QByteArray cases[] = {whole.left(ninthLineEnd), QByteArray(), QByteArray("\x00\xff\x13garbage\x01", 12),
                                whole.left(whole.indexOf("\"Comic"))};
    for (const QByteArray &bytes : cases)
        EXPECT_FALSE(storage::readIdeaRecord(bytes).has_value()) << bytes.size();
}

TEST(LinkRecord, WrittenReadAndShortRecordsRepeatTheLastValue)
{
    const storage::LinkRecord link{u"n1"_s, u"n2"_s, 16711680, u"2"_s, u"Sam \"S\""_s};
    const std::optional<storage::LinkRecord> back = storage::readLinkRecord(storage::linkRecordBytes(link));
    EXPECT_EQ(back->end1, u"n1");
    EXPECT_EQ(back->colour, 16711680);
    EXPECT_EQ(back->owner, u"Sam 'S'");

    // only the two ends: colour, state and owner take end 2's value
    const storage::LinkRecord shortOne = storage::readLinkRecord("\"n1\"\r\n\"n2\"\r\n");
    EXPECT_EQ(shortOne.end2, u"n2");
    EXPECT_EQ(shortOne.colour, 0);
    EXPECT_EQ(shortOne.arrowState, u"n2");
    EXPECT_EQ(shortOne.owner, u"n2");
    EXPECT_EQ(storage::readLinkRecord(QByteArray()), storage::LinkRecord());
}

TEST(PathTokens, ClipartAndWorkingFolder)
{
    const QString clip = u"/school/mindloom/clipart"_s;
    const QString work = u"/school/mindloom/data"_s;
    const std::pair<QString, QString> toToken[] = {
        {u"/school/mindloom/clipart/animals/cat.wmf"_s, u"CLIPanimals/cat.wmf"_s},
        {u"/school/mindloom/data/n12.bmp"_s, u"WORKn12.bmp"_s},
        {u"/school/mindloom/clipartx/cat.wmf"_s, u"/school/mindloom/clipartx/cat.wmf"_s},
        {u"/home/pupil/dog.png"_s, u"/home/pupil/dog.png"_s}};
    for (const auto &[path, token] : toToken)
        EXPECT_EQ(common::toPathToken(path, clip, work), token);

    const std::pair<QString, QString> fromToken[] = {
        {u"CLIPanimals/cat.wmf"_s, u"/school/mindloom/clipart/animals/cat.wmf"_s},
        {u"CLIP\\animals\\cat.wmf"_s, u"/school/mindloom/clipart/animals/cat.wmf"_s},
        {u"WORKn12.bmp"_s, u"/school/mindloom/data/n12.bmp"_s},
        {u"/home/pupil/dog.png"_s, u"/home/pupil/dog.png"_s}};
    for (const auto &[token, path] : fromToken)
        EXPECT_EQ(common::fromPathToken(token, clip, work), path);
    // WORK always means the current working folder
    EXPECT_EQ(common::fromPathToken(u"WORKn12.bmp"_s, clip, u"/srv/shared/maps/ours"_s), u"/srv/shared/maps/ours/n12.bmp");
}

} // namespace
