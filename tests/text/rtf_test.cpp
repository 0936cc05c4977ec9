/*
 * Tests the RTF writer and reader against each other and against input written elsewhere. Round
 * trips build documents, write them, read them back and compare their describe strings, their
 * plain text and a second writing. Reading cases feed hand-written RTF, fixture files and pictures
 * of several kinds, and check raw text, descriptions and picture sizes and pixels. The last test
 * checks that refused input returns an RtfError and leaves the target document as it was.
 */
#include "text/rtfpictures.h"
#include "text/rtfreader.h"
#include "text/rtfwriter.h"

#include "tests/support/fixtures.h"
#include "tests/support/printers.h"
#include "tests/text/describe.h"
#include "tests/wmf/wmfwriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using testsupport::describe;

// Builds a char format through a setter, so a case can give it several properties inline.
QTextCharFormat chars(const std::function<void(QTextCharFormat &)> &set)
{
    QTextCharFormat format;
    set(format);
    return format;
}

// White image with red pixels at (x, x % height). For 20 by 10 the diagonal runs down the image
// twice, so a picture read back with wrong rows or columns differs.
QImage redSquare(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < width; ++x)
        image.setPixelColor(x, x % height, Qt::red);
    return image;
}

struct RoundTrip {
    const char *name;
    std::function<void(QTextDocument &)> make;
};

// Every attribute the writing window gives text, alone and mixed, written
// and read back: the document describes itself the same way.
TEST(RtfRoundTrip, KeepsTextAndFormatting)
{
    // Each case only fills an empty document; the loop below does all the writing and checking.
    const RoundTrip cases[] = {
        {"plain", [](QTextDocument &d) { QTextCursor(&d).insertText(u"Hello world"_s); }},
        {"bold", [](QTextDocument &d) { QTextCursor(&d).insertText(u"b"_s, chars([](auto &f) { f.setFontWeight(QFont::Bold); })); }},
        {"italic", [](QTextDocument &d) { QTextCursor(&d).insertText(u"i"_s, chars([](auto &f) { f.setFontItalic(true); })); }},
        {"underline", [](QTextDocument &d) { QTextCursor(&d).insertText(u"u"_s, chars([](auto &f) { f.setFontUnderline(true); })); }},
        {"struck out", [](QTextDocument &d) { QTextCursor(&d).insertText(u"s"_s, chars([](auto &f) { f.setFontStrikeOut(true); })); }},
        {"font and size",
         [](QTextDocument &d) {
             QTextCursor(&d).insertText(u"serif"_s, chars([](auto &f) {
                                             f.setFontFamilies({u"Liberation Serif"_s});
                                             f.setFontPointSize(18);
                                         }));
         }},
        {"half-point size", [](QTextDocument &d) { QTextCursor(&d).insertText(u"x"_s, chars([](auto &f) { f.setFontPointSize(10.5); })); }},
        {"colour", [](QTextDocument &d) { QTextCursor(&d).insertText(u"red"_s, chars([](auto &f) { f.setForeground(QColor(0xC0, 0x40, 0x00)); })); }},
        {"mixed runs",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             c.insertText(u"one "_s, chars([](auto &f) { f.setFontWeight(QFont::Bold); }));
             c.insertText(u"two "_s, QTextCharFormat());
             c.insertText(u"three"_s, chars([](auto &f) {
                              f.setFontItalic(true);
                              f.setForeground(Qt::blue);
                              f.setFontFamilies({u"Liberation Mono"_s});
                          }));
             c.insertText(u" four"_s, chars([](auto &f) { f.setForeground(Qt::blue); }));
         }},
        {"alignments",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             c.insertText(u"left"_s);
             // The first paragraph keeps the default alignment; a right-aligned and a centred
             // paragraph follow it.
             for (const auto &[text, alignment] : {std::pair{u"right"_s, Qt::AlignRight}, {u"centre"_s, Qt::AlignHCenter}}) {
                 QTextBlockFormat block;
                 block.setAlignment(alignment);
                 c.insertBlock(block);
                 c.insertText(text);
             }
         }},
        {"bullets",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             c.insertText(u"before"_s);
             c.insertBlock();
             c.createList(QTextListFormat::ListDisc);
             c.insertText(u"first"_s);
             c.insertBlock();
             c.insertText(u"second"_s);
             // A fresh block format ends the list, so "after" is an ordinary paragraph again.
             c.insertBlock(QTextBlockFormat());
             c.insertText(u"after"_s);
         }},
        {"line break, tab and empty paragraphs",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             c.insertText(u"a\tb"_s + QChar(0x2028) + u"c"_s);
             // The new paragraph has no text but a 24-point character format of its own. The
             // document also ends on an empty paragraph, so empty paragraphs and their formats
             // must survive.
             c.insertBlock(QTextBlockFormat(), chars([](auto &f) { f.setFontPointSize(24); }));
             c.insertBlock();
             c.insertText(u"d"_s);
             c.insertBlock();
         }},
        {"characters RTF escapes", [](QTextDocument &d) { QTextCursor(&d).insertText(u"a\\b{c}d"_s + QChar(0xA0) + u"e"_s); }},
        {"accented", [](QTextDocument &d) { QTextCursor(&d).insertText(u"Élève à l'école, naïve œuvre €5"_s); }},
        {"non-Latin", [](QTextDocument &d) { QTextCursor(&d).insertText(u"Привет мир, 日本語, ελληνικά, עברית"_s); }},
        {"emoji", [](QTextDocument &d) { QTextCursor(&d).insertText(u"smile 😀 and 🌍!"_s); }},
        {"picture",
         [](QTextDocument &d) {
             QTextCursor c(&d);
             c.insertText(u"see "_s);
             // Twenty by ten pixels are shown at forty by twenty, so the written size differs from
             // the pixel size.
             c.insertImage(text::addPicture(d, redSquare(20, 10), QSizeF(40, 20)));
             c.insertText(u" here"_s);
         }},
    };
    // Each case is written, checked to be pure ASCII, read back, and compared by describe and by
    // plain text, then written again. The last check requires one round trip to give back the same
    // bytes.
    for (const RoundTrip &trip : cases) {
        SCOPED_TRACE(trip.name);
        QTextDocument original;
        trip.make(original);
        const QByteArray rtf = text::writeRtf(original);
        // Nothing but ASCII in the file, as older readers need.
        for (const char c : rtf)
            ASSERT_LT(static_cast<unsigned char>(c), 0x80);
        QTextDocument back;
        // ASSERT stops the whole test, so a case the reader refuses also hides the cases after it.
        ASSERT_EQ(text::readRtf(rtf, back), text::RtfError::None);
        EXPECT_EQ(describe(back), describe(original)) << rtf.constData();
        EXPECT_EQ(back.toPlainText(), original.toPlainText());
        // Written again, it is the same file.
        EXPECT_EQ(text::writeRtf(back).toStdString(), rtf.toStdString());
    }
}

TEST(RtfRoundTrip, PictureKeepsItsPixels)
{
    QTextDocument original;
    const QImage picture = redSquare(20, 10);
    QTextCursor(&original).insertImage(text::addPicture(original, picture, QSizeF(20, 10)));
    QTextDocument back;
    ASSERT_EQ(text::readRtf(text::writeRtf(original), back), text::RtfError::None);
    // The picture is the only content, so it is the first fragment of the first block.
    const QTextCharFormat format = QTextCursor(back.begin()).block().begin().fragment().charFormat();
    ASSERT_TRUE(format.isImageFormat());
    // Both sides are RGB32 for the comparison, so it compares pixels and not the format the reader
    // chose.
    EXPECT_EQ(text::pictureOf(back, format.toImageFormat()).convertToFormat(QImage::Format_RGB32), picture);
}

// The text with paragraphs a line each, and every other character as it is.
QString rawText(const QTextDocument &document)
{
    return document.toRawText().replace(QChar(0x2029), u'\n');
}

// A name for SCOPED_TRACE, the input, the expected raw text and an optional description; an empty
// description skips the describe check.
struct Reading {
    const char *name;
    QByteArray rtf;
    QString plainText;
    QString description = {};
};

// Files other programs write: code pages, Unicode with stand-ins, the
// destinations to skip, damage to read past.
TEST(RtfReader, ReadsWhatOtherProgramsWrite)
{
    const Reading cases[] = {
        {"code page of the document", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", u"Привет"_s},
        {"Windows-1252 by default", R"({\rtf1\ansi caf\'e9 \'80})", u"café €"_s},
        {"code page of the font's character set",
         R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}{\f1\fcharset204 Arial Cyr;}}\f1 \'c4\'e0\f0  \'c4})", u"Да Ä"_s},
        {"double-byte code page", R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 MS Gothic;}}\f0 \'93\'fa\'96\'7b})", u"日本"_s},
        {"Unicode with one stand-in", R"({\rtf1 \u1055?\u1088\'3fx})", u"Прx"_s},
        {"Unicode with two stand-ins", R"({\rtf1\uc2 \u1055\'3f\'3fx{\uc0 \u1088}y})", u"Пxрy"_s},
        {"a font name of control characters only", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 \x02;}}\\deff0\\f1 x}", u"x"_s,
         u"P0 {x|Arial|12}"_s},
        {"Unicode in a font name", R"({\rtf1{\fonttbl{\f0 Caf\u233?;}}\f0 x})", u"x"_s, u"P0 {x|Café|12}"_s},
        {"stand-ins end with the group", R"({\rtf1\uc3 {\u1055 a}bc})", u"Пbc"_s},
        {"negative Unicode and surrogate pairs", R"({\rtf1 \u-10179?\u-8704?\u-257?})", u"😀\uFEFF"_s},
        {"unknown destinations", R"({\rtf1{\*\unknownthing hidden}{\info{\title t}{\author a}}shown{\*\generator g;}})", u"shown"_s},
        {"stylesheet and header",
         R"({\rtf1{\stylesheet{\s0 Normal;}}{\header head}{\footer foot}body})", u"body"_s},
        {"field result, not its instruction",
         R"({\rtf1 see {\field{\*\fldinst HYPERLINK "x"}{\fldrslt{link}}} now})", u"see link now"_s},
        {"symbols and quotes", R"({\rtf1 a\~b\_c\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet\tab d})",
         u"a\u00A0b\u2011c\u2014\u2013\u2018\u2019\u201C\u201D\u2022\td"_s},
        {"escaped braces and backslash", R"({\rtf1 \{a\}\\})", u"{a}\\"_s},
        {"paragraphs and line breaks", "{\\rtf1 one\\par two\\line three\\\r\nfour\\par }",
         u"one\ntwo\u2028three\nfour"_s},
        {"a missing closing brace", R"({\rtf1 {\b cut)", u"cut"_s},
        {"text after the document's end", R"({\rtf1 in}out)", u"in"_s},
        {"old-style bullets",
         R"({\rtf1{\pntext\f1\'b7\tab}{\*\pn\pnlvlblt\pnf1{\pntxtb\'b7}}\fi-360\li720 item\par\pard plain\par})",
         u"item\nplain"_s, u"P0 list1• {item|12}\nP0 {plain|12}"_s},
        {"list-table bullets and numbers",
         R"({\rtf1{\*\listtable{\list{\listlevel\levelnfc23{\leveltext\'01\u8226 ?;}}\listid7}{\list{\listlevel\levelnfc0}\listid8}})"
         R"({\*\listoverridetable{\listoverride\listid7\ls1}{\listoverride\listid8\ls2}})"
         R"(\pard\ls1{\listtext\'b7\tab}dot\par\pard\ls2{\listtext 1.\tab}one\par})",
         u"dot\none"_s, u"P0 list1• {dot|12}\nP0 list2# {one|12}"_s},
        {"alignment with the paragraph",
         R"({\rtf1\pard\qc centre\par\pard\qr right\par left})", u"centre\nright\nleft"_s,
         u"P2 {centre|12}\nP1 {right|12}\nP0 {left|12}"_s},
        {"character formats",
         R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}{\colortbl;\red255\green0\blue0;}\f0\fs20 a{\b b}{\i\ul\cf1 c}\f1\fs36\b d\b0\plain e})",
         u"abcde"_s,
         u"P0 {a|Arial|10} {b|Arial|10|b} {c|Arial|10|i|u|#ff0000} {d|Courier New|18|b} {e|Arial|12}"_s},
    };
    // Each case reads into a fresh document with no error expected; the description is compared
    // only where one is given.
    for (const Reading &reading : cases) {
        SCOPED_TRACE(reading.name);
        QTextDocument document;
        ASSERT_EQ(text::readRtf(reading.rtf, document), text::RtfError::None);
        EXPECT_EQ(rawText(document), reading.plainText);
        if (!reading.description.isEmpty()) {
            EXPECT_EQ(describe(document), reading.description);
        }
    }
}

// Files a word processor wrote, with its style sheet, list tables, fields
// for pictures and a copy of each picture for older readers.
TEST(RtfReader, OpensFilesOfAWordProcessor)
{
    // Fixture files are checked only through describe, whose runs already hold the text, so no
    // separate plain-text comparison is made.
    const struct {
        const char *file;
        QString description;
    } cases[] = {
        {"libreoffice-formats.rtf",
         u"P0 {Plain and |12} {bold|12|b} { and |12} {italic|12|i} { and |12} {under|12|u} {.|12}\n"
         "P2 {Élève café – Привет мир 😀|12}\n"
         "P0 list1• {first point|12}\n"
         "P0 list1• {second point|12}\n"
         "P0 {red|12|#ff0000} { |12} {big serif|18}"_s},
        {"libreoffice-picture.rtf", u"P0 {A |12} {picture|12|b} {: |12} [picture 32x16] { done.|12}"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        QFile file(testsupport::fixturePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextDocument document;
        document.setDefaultFont(QFont(u"Liberation Serif"_s, 12));
        ASSERT_EQ(text::readRtf(file.readAll(), document), text::RtfError::None);
        EXPECT_EQ(describe(document), c.description);
    }
}

TEST(RtfReader, PicturesOfEveryKind)
{
    // A 2 x 1 device-independent bitmap, 24 bits: blue then red.
    const QByteArray dib = QByteArray::fromHex("28000000" "02000000" "01000000" "0100" "1800" "00000000" "08000000"
                                               "00000000" "00000000" "00000000" "00000000" "ff0000" "0000ff" "0000");
    QTextDocument document;
    // 1440 twips make an inch of 96 pixels, so 15 twips make a pixel. picwgoal300 by pichgoal150
    // gives 20 by 10, and the JPEG's 150 by 150 gives 10 by 10.
    const QByteArray rtf = "{\\rtf1 {\\pict\\dibitmap0\\picw2\\pich1\\picwgoal300\\pichgoal150 " + dib.toHex() +
                           "}{\\*\\shppict{\\pict\\wmetafile8\\picw2540\\pich1270 0102}}{\\nonshppict{\\pict\\pngblip 00}}"
                           "{\\pict\\jpegblip\\picwgoal150\\pichgoal150 ffd8ff}}";
    ASSERT_EQ(text::readRtf(rtf, document), text::RtfError::None);
    QList<QTextImageFormat> pictures;
    // All pictures sit in the first paragraph, so only its fragments are scanned.
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            pictures.append(it.fragment().charFormat().toImageFormat());
    }
    // The bitmap, the metafile as a frame of its size (2.54 cm by 1.27 cm,
    // 96 by 48 pixels), no picture from the skipped copy, and a frame for
    // the damaged JPEG; sizes from the goals in twips where given.
    ASSERT_EQ(pictures.size(), 3);
    const QImage bitmap = text::pictureOf(document, pictures[0]);
    ASSERT_EQ(bitmap.size(), QSize(2, 1));
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(bitmap.pixelColor(1, 0), QColor(Qt::red));
    EXPECT_EQ(QSizeF(pictures[0].width(), pictures[0].height()), QSizeF(20, 10));
    EXPECT_EQ(QSizeF(pictures[1].width(), pictures[1].height()), QSizeF(96, 48));
    EXPECT_EQ(text::pictureOf(document, pictures[1]).size(), QSize(96, 48));
    EXPECT_EQ(QSizeF(pictures[2].width(), pictures[2].height()), QSizeF(10, 10));
    // The metafile is written back as it came.
    const QByteArray written = text::writeRtf(document);
    // Written back, the metafile gets goals of 96 × 15 = 1440 and 48 × 15 = 720 twips, with its
    // hex on a line of its own between CRLFs.
    EXPECT_TRUE(written.contains("{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720\r\n0102\r\n}"))
        << written.constData();
}

// A metafile picture, as word processors write drawings, is drawn: a red
// square on the left half of a 200 by 100 window.
TEST(RtfReader, DrawsMetafilePictures)
{
    // The window is 200 wide and 100 high. The rectangle covers 0 to 100 on both axes, so it fills
    // the left half.
    testsupport::WmfWriter w;
    w.record(0x020B, {0, 0});     // window origin
    w.record(0x020C, {100, 200}); // window extent: height, width
    w.record(0x02FC, {0, 0x00FF, 0x0000, 0}); // red brush
    w.record(0x012D, {0});
    w.record(0x041B, {100, 100, 0, 0}); // rectangle: bottom, right, top, left
    const QByteArray metafile = w.bytes();
    QTextDocument document;
    // Goals of 3000 by 1500 twips give a frame of 200 by 100 pixels, the window's own size, so
    // each window unit is one pixel.
    ASSERT_EQ(text::readRtf("{\\rtf1 {\\pict\\wmetafile8\\picwgoal3000\\pichgoal1500 " + metafile.toHex() + "}}", document),
              text::RtfError::None);
    QList<QTextImageFormat> pictures;
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            pictures.append(it.fragment().charFormat().toImageFormat());
    }
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(QSizeF(pictures[0].width(), pictures[0].height()), QSizeF(200, 100));
    const QImage drawn = text::pictureOf(document, pictures[0]);
    ASSERT_EQ(drawn.size(), QSize(200, 100));
    // (50, 50) lies inside the rectangle, and (150, 50) lies to the right of it.
    EXPECT_EQ(drawn.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(150, 50), QColor(Qt::white));
    // and written back byte for byte
    EXPECT_TRUE(text::writeRtf(document).replace("\r\n", "").contains(metafile.toHex())) << text::writeRtf(document).constData();
}

TEST(RtfReader, RefusesWhatItCannotTakeAndKeepsTheText)
{
    // 100000 nested groups must read as too deep. The 150 levels read further down show that the
    // default depth limit lies between the two.
    const QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "x" + QByteArray(100000, '}') + "}";
    // \bin52428800 announces 50 × 1024 × 1024 bytes of binary data, yet only 64 follow; the case
    // still expects TooLarge.
    QByteArray hugeBinary = "{\\rtf1 {\\pict\\pngblip\\bin52428800 ";
    hugeBinary += QByteArray(64, 'x') + "}}";
    // 2 × 1024 × 1024 + 4 hex digits decode to 1024 × 1024 + 2 bytes, two more than the 1024 ×
    // 1024 in the limits this case passes.
    QByteArray hugeHex = "{\\rtf1 {\\pict\\pngblip ";
    hugeHex += QByteArray(2 * 1024 * 1024 + 4, 'a') + "}}";
    const struct {
        const char *name;
        QByteArray rtf;
        text::RtfError error;
        // Cases that give no limits use a default-constructed RtfLimits.
        text::RtfLimits limits = {};
    } cases[] = {
        {"not RTF", "Hello {\\rtf1 x}", text::RtfError::NotRtf},
        {"empty", "", text::RtfError::NotRtf},
        {"deeply nested groups", deep, text::RtfError::TooDeep},
        {"a 50 MB binary run", hugeBinary, text::RtfError::TooLarge},
        {"a picture beyond the limit", hugeHex, text::RtfError::TooLarge, {200, 1024 * 1024, 64 * 1024 * 1024, 4000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        // Each case starts from the text "kept" and must end with it, so a refused read must leave
        // the document as it was.
        document.setPlainText(u"kept"_s);
        EXPECT_EQ(text::readRtf(c.rtf, document, c.limits), c.error);
        EXPECT_EQ(document.toPlainText(), u"kept");
    }
    // Nesting within the limit is read.
    QTextDocument document;
    // 150 levels, within the default limits, read to just the "x".
    const QByteArray nested = "{\\rtf1 " + QByteArray(150, '{') + "x" + QByteArray(150, '}') + "}";
    EXPECT_EQ(text::readRtf(nested, document), text::RtfError::None);
    EXPECT_EQ(document.toPlainText(), u"x");
}

} // namespace
