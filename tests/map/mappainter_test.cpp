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

} // namespace
