/*
 * Checks three steps of writing a map out as pages. First, the binary page list that fileInfoBytes
 * builds, compared byte for byte. Second, the JSON description pageDescription gives one page,
 * read back shape by shape. Third, removePageFiles, which must delete only the files an export
 * writes. Pages are built by hand as filter::Page values, so only the last test touches a folder.
 */
#include "filter/pagefiles.h"

#include "tests/filter/mapmaker.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A text as the page list stores it: its length in one byte, a zero byte, then the bytes with no
// terminator. The length fits one byte, so this helper serves only texts under 256 bytes.
QByteArray text(const QByteArray &bytes)
{
    return QByteArray(1, char(bytes.size())) + '\0' + bytes;
}

TEST(FileInfo, TwoPagesByteForByte)
{
    filter::Page rain;
    rain.name = u"Rain fal"_s;
    rain.colour = 0x0000FF;
    rain.x = 225;
    rain.y = 338;
    rain.soundFile = u"/data/n1.wav"_s;
    filter::Page cafe;
    cafe.name = u"café"_s;
    cafe.colour = 0xFFFFFF;
    cafe.x = -2;
    cafe.y = 0x1234;

    // A page with nothing set is four zero bytes of colour, then three empty texts each followed
    // by two bytes: 4 + 3 × (2 + 2) = 16 bytes, as checked below.
    const QByteArray empty = QByteArray(4, '\0') + text({}) + QByteArray(2, '\0') + text({}) +
                             QByteArray(2, '\0') + text({}) + QByteArray(2, '\0');
    // The list opens with this seven-byte head, ending in the text "1.5" after its length 3, then
    // an empty page 0 ahead of the given pages.
    QByteArray expected("\x08\x00\x03\x00" "1.5", 7);
    expected += empty; // page 0
    // Rain has colour 0x0000FF, little-endian as FF 00 00 00, and its sound is renamed for page 1
    // whatever the source file is called. Then come x 225 as E1 00, the name, y 338 = 0x152 as 52
    // 01, an empty text and two zero bytes.
    expected += QByteArray("\xFF\x00\x00\x00", 4) + text("TempPath\\PageSnd1.wav") + QByteArray("\xE1\x00", 2) +
                text("Rain fal") + QByteArray("\x52\x01", 2) + text({}) + QByteArray(2, '\0');
    // Café has no sound, so an empty text. Its x of -2 is written as two's complement FE FF, and
    // its name as five bytes of UTF-8.
    expected += QByteArray("\xFF\xFF\xFF\x00", 4) + text({}) + QByteArray("\xFE\xFF", 2) + text("caf\xC3\xA9") +
                QByteArray("\x34\x12", 2) + text({}) + QByteArray(2, '\0');
    // Pages 3 to 50 are padding, so with two pages given the list still holds 51 records.
    for (int page = 3; page <= 50; ++page)
        expected += empty;
    ASSERT_EQ(empty.size(), 16);

    // Hex dumps make a failure show which byte differs.
    EXPECT_EQ(filter::fileInfoBytes({rain, cafe}).toHex(' '), expected.toHex(' '));
}

QJsonArray shapes(const QByteArray &description)
{
    return QJsonDocument::fromJson(description).object().value(u"shapes"_s).toArray();
}

QStringList kinds(const QJsonArray &shapes)
{
    QStringList kinds;
    for (const QJsonValue &shape : shapes)
        kinds.append(shape[u"kind"_s].toString());
    return kinds;
}

// The page claims a picture, but its image is null, so only the title shape appears. With no sound
// file, the description has no "sound" key at all.
TEST(PageDescription, TitleAloneForAnIdeaWithNothingElse)
{
    filter::Page page;
    page.text = u"Rain"_s;
    page.colour = 0x00FF00;
    page.hasPicture = true; // a picture that could not be read shows nothing
    const QJsonDocument document = QJsonDocument::fromJson(filter::pageDescription(page, 4, QImage()));
    EXPECT_EQ(document[u"format"_s].toString(), u"mindloom page"_s);
    EXPECT_EQ(document[u"version"_s].toInt(), 1);
    EXPECT_EQ(document[u"page"_s].toInt(), 4);
    EXPECT_EQ(document[u"colour"_s].toInt(), 0x00FF00);
    EXPECT_FALSE(document.object().contains(u"sound"_s));
    const QJsonArray all = shapes(filter::pageDescription(page, 4, QImage()));
    ASSERT_EQ(kinds(all), QStringList({u"title"_s}));
    EXPECT_EQ(all[0][u"text"_s].toString(), u"Rain"_s);
    EXPECT_EQ(all[0][u"rect"_s].toArray(), QJsonArray({50, 50, 750, 100}));
    EXPECT_EQ(all[0][u"extraInfo"_s].toString(), u"textbox"_s);
}

TEST(PageDescription, PictureNotesButtonsAndSound)
{
    filter::Page page;
    page.text = u"Rain"_s;
    page.hasPicture = true;
    page.notes = u"wet\r\ncold"_s;
    page.soundFile = u"/data/n1.wav"_s;
    page.buttons = {{7, u"Sun"_s, filter::buttonRect(0)}, {12, u"Wind"_s, filter::buttonRect(1)}};
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);

    // The sound entry is named after the page number passed in, 3, not after the file the page
    // took it from.
    const QByteArray bytes = filter::pageDescription(page, 3, picture);
    EXPECT_EQ(QJsonDocument::fromJson(bytes)[u"sound"_s].toString(), u"PageSnd3.wav"_s);
    const QJsonArray all = shapes(bytes);
    ASSERT_EQ(kinds(all), QStringList({u"title"_s, u"picture"_s, u"notes"_s, u"button"_s, u"button"_s}));
    const QImage shown =
        QImage::fromData(QByteArray::fromBase64(all[1][u"png"_s].toString().toLatin1()), "PNG");
    EXPECT_EQ(shown.size(), QSize(20, 10));
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(all[2][u"text"_s].toString(), u"wet\r\ncold"_s);
    EXPECT_EQ(all[2][u"rect"_s].toArray(), QJsonArray({300, 150, 600, 350}));
    const QJsonValue second = all[4];
    // buttonRect(1) is 140 by 40 at (610, 210), so as left, top, right, bottom it reads 610, 210,
    // 750, 250.
    EXPECT_EQ(second[u"rect"_s].toArray(), QJsonArray({610, 210, 750, 250}));
    EXPECT_EQ(second[u"text"_s].toString(), u"Wind"_s);
    // extraInfo carries buttonInfo's text, with the page number left-aligned in two places, so
    // page 7 ends in a space.
    EXPECT_EQ(second[u"extraInfo"_s].toString(), u"button         12"_s);
    EXPECT_EQ(all[3][u"extraInfo"_s].toString(), u"button         7 "_s);
    EXPECT_EQ(second[u"toPage"_s].toInt(), 12);
    EXPECT_EQ(second[u"lineColour"_s].toInt(), 8421504);
    EXPECT_EQ(second[u"fill"_s].toInt(), 12632256);
    EXPECT_TRUE(second[u"handCursor"_s].toBool());
    EXPECT_EQ(second[u"address"_s].toString(), u"Button"_s);
}

TEST(RemovePageFiles, OnlyWhatAnExportWrites)
{
    QTemporaryDir dir;
    const QStringList gone = {u"page1.pdr"_s, u"page12.pdr"_s, u"PageSnd1.wav"_s, u"fileinfo.bin"_s,
                              u"startPg.bin"_s, u"ProgLevel.bin"_s};
    const QStringList kept = {u"n1.txt"_s, u"n1.wav"_s, u"bgcol.bin"_s, u"infopw.ptx"_s, u"mindloom.bin"_s};
    for (const QString &name : gone + kept)
        filtertest::write(dir.filePath(name), "x");
    // Each name was given a one-byte file. Afterwards only the kept names, sorted by name, may be
    // left in the folder.
    filter::removePageFiles(dir.path());
    QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
}

} // namespace
