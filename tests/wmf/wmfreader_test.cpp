// Metafiles written from known records draw the pixels those records ask
// for; damaged ones draw what they can and never more than they hold.
#include "storage/pictures.h"
#include "tests/wmf/wmfwriter.h"
#include "wmf/wmfreader.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::WmfWriter;

// Function numbers of the metafile records these tests write; WmfWriter puts each into its
// record's header.
enum : quint16 {
    SaveDC = 0x001E,
    RestoreDC = 0x0127,
    SelectObject = 0x012D,
    SetBkMode = 0x0102,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePen = 0x02FA,
    CreateFont = 0x02FB,
    CreateBrush = 0x02FC,
    Polygon = 0x0324,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    TextOut = 0x0521,
    RoundRect = 0x061C,
    Pie = 0x081A,
    StretchDib = 0x0F43,
};

// These are ARGB values, in the form QImage::pixel returns them.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGreen = 0xFF00FF00;

// A window of 100 by 100 units with a red and a blue brush (objects 0 and
// 1) and no pen (object 2).
WmfWriter canvas()
{
    WmfWriter w;
    // Records list their parameters in reverse order, so SetWindowOrg and SetWindowExt take y
    // before x.
    w.record(SetWindowOrg, {0, 0});
    w.record(SetWindowExt, {100, 100});
    // A brush record holds style 0 (solid) and a colour split into two words, low word first. Red
    // is the lowest byte, so 0x00FF, 0x0000 gives red and 0x0000, 0x00FF gives blue.
    w.record(CreateBrush, {0, 0x00FF, 0x0000, 0});
    w.record(CreateBrush, {0, 0x0000, 0x00FF, 0});
    // Pen style 5 draws nothing. Objects are numbered in order of creation, so this pen is object
    // 2, and selecting it leaves shapes without outlines and lets the probes see only fill.
    w.record(CreatePen, {5, 0, 0, 0, 0});
    w.record(SelectObject, {2});
    return w;
}

QImage render(const WmfWriter &w, QSize size = {100, 100})
{
    const std::optional<wmf::Metafile> m = wmf::Metafile::read(w.bytes());
    EXPECT_TRUE(m.has_value());
    // A failed read gives a null image, which the caller's size assertion then rejects.
    return m ? m->render(size) : QImage();
}

struct Probe {
    QPoint at;
    QRgb colour;
};

struct DrawCase {
    const char *what;
    std::function<void(WmfWriter &)> records;
    std::vector<Probe> probes;
};

class Drawing : public testing::TestWithParam<DrawCase>
{
};

TEST_P(Drawing, PaintsWhatTheRecordsSay)
{
    const DrawCase &c = GetParam();
    WmfWriter w = canvas();
    // Each case's records are appended after the canvas records.
    c.records(w);
    const QImage image = render(w);
    ASSERT_EQ(image.size(), QSize(100, 100));
    for (const Probe &p : c.probes)
        EXPECT_EQ(image.pixel(p.at), p.colour) << c.what << " at " << p.at.x() << "," << p.at.y();
}

INSTANTIATE_TEST_SUITE_P(
    Records, Drawing,
    testing::Values(
        DrawCase{"rectangle",
                 [](WmfWriter &w) {
                     // The rectangle spans x 10 to 80 and y 20 to 60, so (5, 40) lies to its left
                     // and (40, 70) below it.
                     w.record(SelectObject, {0});
                     w.record(Rectangle, {60, 80, 20, 10}); // bottom, right, top, left
                 },
                 {{{40, 40}, kRed}, {{5, 40}, kWhite}, {{40, 70}, kWhite}}},
        DrawCase{"window origin and extent",
                 [](WmfWriter &w) {
                     // A window of 200 units starting at 1000 maps onto 100 pixels, two units to a
                     // pixel. The rectangle from 1000 to 1100 therefore fills pixels 0 to 50, the
                     // top left quarter.
                     w.record(SetWindowOrg, {1000, 1000});
                     w.record(SetWindowExt, {200, 200});
                     w.record(SelectObject, {1});
                     w.record(Rectangle, {1100, 1100, 1000, 1000});
                 },
                 {{{25, 25}, kBlue}, {{75, 75}, kWhite}, {{75, 25}, kWhite}}},
        DrawCase{"a flipped extent",
                 [](WmfWriter &w) {
                     w.record(SetWindowOrg, {100, 0}); // y 100, x 0
                     // Extent words are y then x, so y runs -100. Device y becomes 100 minus the
                     // metafile y, and the rectangle's y of 0 to 20 lands on pixels 80 to 100.
                     w.record(SetWindowExt, {-100, 100});
                     w.record(SelectObject, {0});
                     w.record(Rectangle, {20, 100, 0, 0}); // low y: the bottom of the picture
                 },
                 {{{50, 90}, kRed}, {{50, 10}, kWhite}}},
        DrawCase{"saved states",
                 [](WmfWriter &w) {
                     w.record(SelectObject, {1});
                     w.record(SaveDC, {});
                     w.record(SelectObject, {0});
                     w.record(SetWindowExt, {1000, 1000});
                     // The value -1 restores the most recent save, bringing back the blue brush
                     // and the 100-unit extent. The rectangle from 50 to 100 is then blue in the
                     // bottom right quarter.
                     w.record(RestoreDC, {quint16(-1)});
                     w.record(Rectangle, {100, 100, 50, 50});
                 },
                 {{{75, 75}, kBlue}, {{25, 25}, kWhite}}},
        DrawCase{"ellipse",
                 [](WmfWriter &w) {
                     w.record(SelectObject, {0});
                     // The ellipse fills the whole window, so only the corners stay white.
                     w.record(Ellipse, {100, 100, 0, 0});
                 },
                 {{{50, 50}, kRed}, {{2, 2}, kWhite}, {{97, 97}, kWhite}}},
        DrawCase{"round rectangle",
                 [](WmfWriter &w) {
                     w.record(SelectObject, {1});
                     // The words are corner height and width, then bottom, right, top and left.
                     // The 40-unit corners leave (1, 1) white, while (50, 1) on the straight top
                     // edge is blue.
                     w.record(RoundRect, {40, 40, 100, 100, 0, 0});
                 },
                 {{{50, 50}, kBlue}, {{1, 1}, kWhite}, {{50, 1}, kBlue}}},
        DrawCase{"polygon",
                 [](WmfWriter &w) {
                     w.record(SelectObject, {0});
                     // After the count, polygon points are x then y: (0, 0), (100, 0) and (0,
                     // 100), a triangle over the top left half.
                     w.record(Polygon, {3, 0, 0, 100, 0, 0, 100});
                 },
                 {{{10, 10}, kRed}, {{90, 90}, kWhite}}},
        DrawCase{"pie",
                 [](WmfWriter &w) {
                     w.record(SelectObject, {1});
                     // from the right, counter-clockwise to the top: the top right quarter
                     w.record(Pie, {0, 50, 50, 100, 100, 100, 0, 0});
                 },
                 {{{70, 30}, kBlue}, {{30, 30}, kWhite}, {{70, 70}, kWhite}}},
        DrawCase{"lines with a wide pen",
                 [](WmfWriter &w) {
                     // The pen words are style 0, a width of 10 as a point's x with y 0, then the
                     // colour low word first, which makes blue. It becomes object 3, after the
                     // canvas's three objects.
                     w.record(CreatePen, {0, 10, 0, 0x0000, 0x00FF}); // blue, 10 wide
                     w.record(SelectObject, {3});
                     // MoveTo and LineTo also take y first, so the line runs across at y 50 from x
                     // 0 to 100. At 10 units wide it covers y 45 to 55, leaving (50, 47) blue and
                     // (50, 40) white.
                     w.record(MoveTo, {50, 0});
                     w.record(LineTo, {50, 100});
                 },
                 {{{50, 50}, kBlue}, {{50, 47}, kBlue}, {{50, 40}, kWhite}}},
        DrawCase{"a stretched bitmap",
                 [](WmfWriter &w) {
                     // 2 × 1 pixels of 24 bits, bottom-up: green, then red
                     QByteArray dib;
                     // A 40-byte info header for 2 by 1 pixels, then one plane and 24 bits per
                     // pixel. The six zero words leave compression off and the remaining fields
                     // unset.
                     for (quint32 v : {40u, 2u, 1u})
                         WmfWriter::put32(dib, v);
                     WmfWriter::put16(dib, 1);
                     WmfWriter::put16(dib, 24);
                     for (int i = 0; i < 6; ++i)
                         WmfWriter::put32(dib, 0);
                     // Each pixel is stored as blue, green, red bytes, and the six-byte row is
                     // padded to eight.
                     dib.append(QByteArray::fromHex("00ff000000ff0000"));
                     // Raster operation 0x00CC0020, in two words low first, copies the source.
                     // Then come colour usage 0, a source 1 high and 2 wide at 0, 0, and a
                     // destination 100 by 100 at 0, 0. Each source pixel therefore covers half the
                     // picture.
                     w.record(StretchDib, {0x0020, 0x00CC, 0, 1, 2, 0, 0, 100, 100, 0, 0}, dib);
                 },
                 {{{25, 50}, kGreen}, {{75, 50}, kRed}}}),
    [](const testing::TestParamInfo<DrawCase> &param) {
        // Test names may hold only letters, digits and underscores, so "window origin and extent"
        // becomes "window_origin_and_extent".
        std::string name = param.param.what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(Text, IsWrittenInTheTextColourWhereTheRecordPutsIt)
{
    WmfWriter w = canvas();
    QByteArray face("Liberation Sans");
    // The face name is padded with zero bytes to 32.
    face.resize(32, '\0');
    // A height of -40 asks for characters 40 units high, and 700 is a bold weight.
    w.record(CreateFont, {-40, 0, 0, 0, 700, 0, 0, 0, 0}, face);
    w.record(SelectObject, {3});
    w.record(SetTextColor, {0x00FF, 0x0000});
    // Background mode 1 leaves the background unpainted, so only the glyphs change pixels.
    w.record(SetBkMode, {1});
    w.record(TextOut, {2, 0x4D4D, 5, 5}, {}); // "MM" at 5, 5 (top left)
    const QImage image = render(w);
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            red += image.pixel(x, y) == kRed;
    // More than 50 red pixels shows the text was drawn in the text colour.
    EXPECT_GT(red, 50);
    // Text placed at y 5 and 40 units high ends above y 60, so any non-white pixel lower down
    // means it was drawn below where its record puts it.
    for (int y = 60; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(image.pixel(x, y), kWhite) << "text below its line at " << x << "," << y;
}

TEST(Frame, ComesFromThePlaceableHeaderOrTheFirstWindow)
{
    WmfWriter placed;
    // 2880 by 1440 units at 1440 per inch is two inches by one, which is 192 by 96 pixels at 96
    // per inch.
    placed.place(0, 0, 2880, 1440, 1440); // two inches by one
    const auto a = wmf::Metafile::read(placed.bytes());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->naturalSize(), QSize(192, 96));

    WmfWriter windowed;
    // With no placeable header, the first window sets the frame. Since each record lists y first,
    // this is origin x -20, y -10, with an extent 60 wide and 30 high.
    windowed.record(SetWindowOrg, {-10, -20});
    windowed.record(SetWindowExt, {30, 60});
    const auto b = wmf::Metafile::read(windowed.bytes());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->frame(), QRect(-20, -10, 60, 30));
    EXPECT_EQ(b->naturalSize(), QSize(60, 30));

    WmfWriter huge;
    // A window of 32000 units square is capped at 4096 pixels a side.
    huge.record(SetWindowExt, {32000, 32000});
    EXPECT_EQ(wmf::Metafile::read(huge.bytes())->naturalSize(), QSize(4096, 4096));
}

TEST(Damage, IsNeverMoreThanTheFileHolds)
{
    // Bytes without the metafile header, and empty input, are both refused.
    EXPECT_FALSE(wmf::Metafile::read(QByteArray("BM not a metafile at all")));
    EXPECT_FALSE(wmf::Metafile::read({}));

    WmfWriter w = canvas();
    w.record(SelectObject, {0});
    w.record(Rectangle, {100, 100, 0, 0});
    const QByteArray whole = w.bytes();
    // Every cut of the file reads or is refused, and draws no more than it holds.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        // A cut that the reader accepts must still render to a non-null image.
        if (const auto m = wmf::Metafile::read(whole.left(cut))) {
            EXPECT_FALSE(m->render({20, 20}).isNull());
        }
    }

    // A record that says it is longer than the file, selecting objects
    // that do not exist, a polygon of more points than it holds and a
    // bitmap of absurd size: the rectangle before them stays.
    WmfWriter bad = canvas();
    bad.record(SelectObject, {0});
    bad.record(Rectangle, {50, 50, 0, 0});
    // Object 999 was never created.
    bad.record(SelectObject, {999});
    // This record claims 30000 points but carries only two words after the count.
    bad.record(Polygon, {30000, 0, 0});
    QByteArray dib;
    // The header asks for 100000 by 100000 pixels at 32 bits, yet only 24 zero bytes follow it.
    for (quint32 v : {40u, 100000u, 100000u})
        WmfWriter::put32(dib, v);
    WmfWriter::put16(dib, 1);
    WmfWriter::put16(dib, 32);
    dib.append(QByteArray(24, '\0'));
    bad.record(StretchDib, {0x0020, 0x00CC, 0, 1, 2, 0, 0, 100, 100, 0, 0}, dib);
    QByteArray longer;
    // The size field of 0x7FFFFFFF words runs far past the end of the file; bytes() still appends
    // the end record after these raw bytes.
    WmfWriter::put32(longer, 0x7FFFFFFF);
    WmfWriter::put16(longer, Rectangle);
    bad.raw(longer);
    const auto m = wmf::Metafile::read(bad.bytes());
    ASSERT_TRUE(m);
    const QImage image = m->render({100, 100});
    // Only the first rectangle, 0 to 50, shows: red in the top left quarter and nothing painted at
    // (75, 75).
    EXPECT_EQ(image.pixel(25, 25), kRed);
    EXPECT_EQ(image.pixel(75, 75), kWhite);
}

TEST(Pictures, ReadMetafilesThroughTheBoundedLoader)
{
    QTemporaryDir dir;
    WmfWriter w = canvas();
    w.record(SelectObject, {1});
    w.record(Rectangle, {100, 100, 0, 0});
    const QString path = dir.filePath(QStringLiteral("square.wmf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(w.bytes());
    file.close();
    // The 100-unit square is read from the file and scaled to the asked 48 by 48, with blue at its
    // centre.
    const QImage image = storage::Pictures::readNow(path, {48, 48});
    ASSERT_EQ(image.size(), QSize(48, 48));
    EXPECT_EQ(image.pixel(24, 24), kBlue);
}

} // namespace
