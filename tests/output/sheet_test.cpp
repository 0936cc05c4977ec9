// The map on a printed sheet: placed and scaled to fit, boxes with corners
// that follow their height, arrowheads as two barbs, and text as wide
// against the map as on the page, whatever the sheet's resolution.
#include "output/printing.h"

#include "map/mappainter.h"
#include "platform/fonts.h"
#include "tests/support/fakehost.h"
#include "tests/support/typing.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kPi = 3.14159265358979;

// A sheet of paper as a printer sees it: white, at the given resolution.
QImage sheetImage(QSize size, int dpi = 96)
{
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    return image;
}

class SheetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::installFontSubstitutions();
        copy.host.s.FurthestDist2LinkNewNode2SQ = 0;
    }
    QString make(QPointF at, const QString &text, map::Colour back = 0xFFFFFF)
    {
        const QString tag = copy.tagOf(testsupport::typeIdea(copy.document, at, text));
        copy.document.changeIdeas({tag}, [&](map::IdeaFrame &f) {
            f.backColour = back;
            f.hasBorder = false;
        });
        return tag;
    }
    QImage print(QSize size, const map::Sheet &sheet, int dpi = 96)
    {
        QImage image = sheetImage(size, dpi);
        QPainter p(&image);
        map::paintMapOnSheet(p, copy.ideas, copy.links, sheet);
        return image;
    }

    testsupport::FakeCopy copy;
};

TEST(SheetPlacement, MarginsAreATwentiethOfTheWidthAndThePageFitsBetweenThem)
{
    struct Case {
        const char *what;
        QSizeF sheet;
        QSizeF page;
        double margin;
        double scale;
    };
    const Case cases[] = {
        // landscape sheet, page twice as wide as high: the width decides
        {"wide page", {1100, 850}, {800, 400}, 55, (1100 - 110) / 800.0},
        // a tall page: the height decides, the margins stay those of the width
        {"tall page", {1100, 850}, {400, 800}, 55, (850 - 110) / 800.0},
        // a margin is a whole number of the printer's units
        {"odd width", {1119, 850}, {1000, 500}, 55, (1119 - 110) / 1000.0},
    };
    for (const Case &c : cases) {
        const map::Sheet sheet = output::fitPageOnSheet(c.sheet, c.page);
        EXPECT_DOUBLE_EQ(sheet.margin.x(), c.margin) << c.what;
        EXPECT_DOUBLE_EQ(sheet.margin.y(), c.margin) << c.what;
        EXPECT_DOUBLE_EQ(sheet.scale, c.scale) << c.what;
    }
}

// The corners' ellipse is the box's height × scale / 4.5: an idea 45
// pixels high at 10 sheet units a pixel gets corners 100 units across. On
// the page, the corners follow the narrower side instead, and are larger.
TEST_F(SheetTest, BoxCornersFollowTheBoxHeight)
{
    EXPECT_DOUBLE_EQ(map::sheetCornerSize(45, 10), 100);

    const QString tag = make({60, 40}, u"sun"_s, 0x00FFFF); // yellow
    const map::Idea &idea = *copy.ideas.find(tag);
    const double scale = 10;
    const double radius = map::sheetCornerSize(idea.frame.height(), scale) / 2;
    ASSERT_GT(idea.frame.cornerRadius() * scale, 1.3 * radius) << "the page's corners would pass too";
    const QImage sheet = print({1200, 900}, {scale, {0, 0}});
    const QPointF corner = QPointF(idea.left, idea.top) * scale;
    // Along the diagonal the rounded corner begins 0.29 of the radius in.
    EXPECT_EQ(sheet.pixelColor((corner + QPointF(0.4, 0.4) * radius).toPoint()), QColor(Qt::yellow));
    EXPECT_EQ(sheet.pixelColor((corner + QPointF(0.2, 0.2) * radius).toPoint()), QColor(Qt::white));
    // and the box itself is the idea's place, scaled
    EXPECT_EQ(sheet.pixelColor((QPointF(idea.left + idea.frame.width() - 2, idea.top + idea.frame.height() / 2.0) *
                                scale)
                                   .toPoint()),
              QColor(Qt::yellow));
}

// A printer counts many more dots to the inch than the screen: the text is
// sized by the width it has on the page, not by its points.
TEST_F(SheetTest, TextIsAsWideAgainstTheMapAsOnThePage)
{
    const QString tag = make({150, 60}, u"Volcanoes erupt"_s);
    const map::Idea &idea = *copy.ideas.find(tag);
    const double onPage = QFontMetricsF(idea.frame.font()).horizontalAdvance(idea.frame.text());
    for (const int dpi : {96, 600}) {
        const double scale = 4;
        const QImage sheet = print({1400, 600}, {scale, {20, 20}}, dpi);
        int first = sheet.width();
        int last = -1;
        for (int y = 0; y < sheet.height(); ++y) {
            for (int x = 0; x < sheet.width(); ++x) {
                if (qGray(sheet.pixel(x, y)) < 100) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        ASSERT_GE(last, first) << dpi << " dpi: no text printed";
        EXPECT_NEAR(last - first, onPage * scale, onPage * scale * 0.08) << dpi << " dpi";
        // centred on the idea
        EXPECT_NEAR((first + last) / 2.0, 20 + (idea.left + idea.frame.width() / 2.0) * scale, 8) << dpi << " dpi";
    }
}

// An arrowhead is printed as its two barbs from the middle of the link,
// 12 pixels long at an eighth of a half turn from it, on the side the page
// draws them: state "1" points at end 1, state "2" at end 2.
TEST_F(SheetTest, ArrowheadsAreTwoBarbsPointingAsOnThePage)
{
    const QString left = make({40, 150}, u"a"_s);
    const QString right = make({360, 150}, u"b"_s);
    copy.document.addLink(left, right);
    const QString link = copy.links.link(copy.links.numlinks())->name;
    copy.document.recolourLink(link, 0x0000FF); // red

    struct Case {
        int state;
        bool barbsRight; // towards end 2
        bool barbsLeft;
    };
    const double scale = 3;
    const QPointF middle = QPointF(200, 150) * scale;
    const QPointF along(9 * std::cos(kPi / 8) * scale, -9 * std::sin(kPi / 8) * scale);
    for (const Case c : {Case{1, true, false}, Case{2, false, true}, Case{0, false, false}}) {
        copy.document.setArrowState(link, c.state);
        const QImage sheet = print({1300, 900}, {scale, {0, 0}});
        const QColor red(Qt::red);
        EXPECT_EQ(sheet.pixelColor((middle + along).toPoint()) == red, c.barbsRight) << "state " << c.state;
        EXPECT_EQ(sheet.pixelColor((middle + QPointF(along.x(), -along.y())).toPoint()) == red, c.barbsRight)
            << "state " << c.state;
        EXPECT_EQ(sheet.pixelColor((middle + QPointF(-along.x(), along.y())).toPoint()) == red, c.barbsLeft)
            << "state " << c.state;
        // the line itself
        EXPECT_EQ(sheet.pixelColor((QPointF(120, 150) * scale).toPoint()), red) << "state " << c.state;
    }
}

TEST_F(SheetTest, ADeletedIdeaIsNotPrinted)
{
    make({60, 60}, u"sun"_s, 0x00FFFF);      // yellow
    const QString sea = make({200, 60}, u"sea"_s, 0xFF0000); // blue
    make({340, 60}, u"sky"_s, 0x00FF00);     // green
    copy.document.deleteIdea(sea);
    ASSERT_EQ(copy.ideas.numideas(), 3);
    const QImage sheet = print({800, 300}, {2, {0, 0}});
    EXPECT_EQ(sheet.pixelColor(QPoint(120, 130)), QColor(Qt::yellow));
    EXPECT_EQ(sheet.pixelColor(QPoint(680, 130)), QColor(Qt::green));
    for (int x = 340; x < 460; x += 4)
        EXPECT_NE(sheet.pixelColor(QPoint(x, 130)), QColor(Qt::blue)) << x;
}

TEST(PrintChoice, NeverLetsBothBoxesBeEmpty)
{
    struct Case {
        const char *what;
        bool map, text;        // before
        bool untickMap;        // else untick text
        bool mapAfter, textAfter;
    };
    const Case cases[] = {
        {"map unticked, text empty", true, false, true, false, true},
        {"text unticked, map empty", false, true, false, true, false},
        {"map unticked, text ticked", true, true, true, false, true},
        {"text unticked, map ticked", true, true, false, true, false},
    };
    for (const Case &c : cases) {
        output::PrintChoice choice{c.map, c.text};
        if (c.untickMap)
            choice.setMap(false);
        else
            choice.setText(false);
        EXPECT_EQ(choice.map, c.mapAfter) << c.what;
        EXPECT_EQ(choice.text, c.textAfter) << c.what;
    }
}

} // namespace
