// The map drawn without widgets, as printing and picture export will draw
// it: links in their colours under the ideas, and nothing the pupil has
// selected.
#include "map/mappainter.h"

#include "map/ideas.h"
#include "map/links.h"
#include "platform/fonts.h"
#include "tests/support/fakehost.h"
#include "tests/support/typing.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

class MapPainterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::installFontSubstitutions();
        copy.host.s.FurthestDist2LinkNewNode2SQ = 0;
    }
    QString make(QPointF at, const QString &text)
    {
        return copy.tagOf(testsupport::typeIdea(copy.document, at, text));
    }
    QImage paint(const QRegion &area = QRegion(0, 0, 400, 300))
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        map::paintMap(p, copy.ideas, copy.links, area);
        return image;
    }
    // Sun and sea joined by a red link without an arrowhead; sun is yellow.
    QString makeSunAndSea()
    {
        const QString sun = make({80, 150}, u"sun"_s);
        const QString sea = make({320, 150}, u"sea"_s);
        copy.document.addLink(sun, sea);
        const QString link = copy.links.link(copy.links.numlinks())->name;
        copy.document.recolourLink(link, 0x0000FF); // red, blue-green-red
        copy.document.setArrowState(link, 0);
        copy.document.changeIdeas({sun}, [](map::IdeaFrame &f) { f.backColour = 0x00FFFF; }); // yellow
        return link;
    }

    testsupport::FakeCopy copy;
};

TEST_F(MapPainterTest, LinksLieUnderTheIdeasInTheirColours)
{
    makeSunAndSea();
    const QImage image = paint();
    // between the boxes the link shows; under a box, the box does
    EXPECT_EQ(image.pixelColor(200, 150), QColor(Qt::red));
    const QPoint sunCentre = copy.ideas.ideaCentre(copy.tagOf(1));
    EXPECT_EQ(image.pixelColor(sunCentre.x() + 24, 150), QColor(Qt::yellow));

    // only what lies in the area is drawn
    EXPECT_EQ(paint(QRegion(0, 0, 20, 20)).pixelColor(200, 150), QColor(Qt::white));
}

TEST_F(MapPainterTest, ALinkWaitingForAnIdeaIsNotDrawn)
{
    const QString sun = make({80, 150}, u"sun"_s);
    const int slot = copy.links.appendSlot();
    copy.links.updateLink(slot, [&](map::Link &l) {
        l.name = u"c7"_s;
        l.end1 = sun;
        l.end2 = u"n404"_s;
        l.colour = 0x0000FF;
        l.arrowState = u"0"_s;
    });
    EXPECT_FALSE(copy.links.link(slot)->endsKnown);
    const QImage image = paint();
    for (int x = 130; x < 400; x += 10)
        EXPECT_NE(image.pixelColor(x, 150), QColor(Qt::red)) << x;
}

// What the pupil has selected is the page's to draw: a printed or exported
// map never shows it.
TEST_F(MapPainterTest, TheSelectionIsNeverPartOfTheMap)
{
    const QString link = makeSunAndSea();
    const QImage plain = paint();
    copy.document.setCurrent(copy.tagOf(1), true);
    copy.document.selectLink(link);
    ASSERT_TRUE(copy.document.editing().isSelected(copy.tagOf(1)));
    ASSERT_EQ(copy.document.editing().selectedLink, link);
    EXPECT_EQ(paint(), plain);
}

QImage paintedLink(const map::Link &link)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    map::paintLink(p, link);
    return image;
}

// The largest difference of one colour channel between two pictures.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// An arrowhead looks as its four round-ended lines, 3 pixels wide and the
// filler 5, drawn one by one: at every angle, pointing either way, only the
// shades of its edges differ (a shape out by half a pixel differs by half
// the way from the page to the link's colour).
TEST(LinkArrowheads, LookAsTheirFourRoundEndedLines)
{
    constexpr double kPi = 3.14159265358979;
    for (const QString &state : {u"1"_s, u"2"_s}) {
        for (int degrees = 0; degrees < 360; degrees += 25) {
            map::Link link;
            link.visible = true;
            link.endsKnown = true;
            link.colour = 0x0000FF; // red, blue-green-red
            link.arrowState = state;
            const QPointF middle(200.3, 150.6);
            const QPointF half(90 * std::cos(degrees * kPi / 180), 90 * std::sin(degrees * kPi / 180));
            link.line = QLineF(middle - half, middle + half);

            map::Link plain = link;
            plain.arrowState = u"0"_s;
            QImage expected = paintedLink(plain);
            {
                QPainter p(&expected);
                p.setRenderHint(QPainter::Antialiasing);
                const map::Arrowhead head = map::arrowheadOf(link);
                ASSERT_TRUE(head.shown);
                p.setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(head.down);
                p.drawLine(head.up);
                p.drawLine(head.back);
                p.setPen(QPen(Qt::red, 5, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(head.bodge);
            }
            EXPECT_LE(largestDifference(paintedLink(link), expected), 100)
                << "state " << state.toStdString() << ", " << degrees << " degrees";
        }
    }
}

} // namespace
