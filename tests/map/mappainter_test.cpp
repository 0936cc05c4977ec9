// The map drawn without widgets, as printing and picture export will draw
// it: links in their colours under the ideas.
#include "map/mappainter.h"

#include "map/ideas.h"
#include "map/links.h"
#include "platform/fonts.h"
#include "tests/map/fakehost.h"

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
        ideas.setLinks(&links);
        host.s.FurthestDist2LinkNewNode2SQ = 0;
    }
    QString make(QPointF at, const QString &text)
    {
        ideas.createIdea(at);
        ideas.setTypedText(text);
        const int slot = ideas.typing().slot;
        ideas.commitIdeaText();
        return ideas.idea(slot)->tag;
    }
    QImage paint(const QRegion &area = QRegion(0, 0, 400, 300))
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        map::paintMap(p, ideas, links, area);
        return image;
    }

    testsupport::FakeHost host;
    map::Ideas ideas{host};
    map::Links links{host, ideas};
};

TEST_F(MapPainterTest, LinksLieUnderTheIdeasInTheirColours)
{
    const QString sun = make({80, 150}, u"sun"_s);
    const QString sea = make({320, 150}, u"sea"_s);
    links.addLink(sun, sea);
    links.setColour(links.numlinks(), 0x0000FF); // red, blue-green-red
    links.setArrowState(links.numlinks(), u"0"_s);
    ideas.updateIdea(ideas.ideaByTag(sun), [](map::Idea &i) { i.frame.backColour = 0x00FFFF; }); // yellow
    const QImage image = paint();
    // between the boxes the link shows; under a box, the box does
    EXPECT_EQ(image.pixelColor(200, 150), QColor(Qt::red));
    const QPoint sunCentre = ideas.ideaCentre(ideas.ideaByTag(sun));
    EXPECT_EQ(image.pixelColor(sunCentre.x() + 24, 150), QColor(Qt::yellow));

    // only what lies in the area is drawn
    EXPECT_EQ(paint(QRegion(0, 0, 20, 20)).pixelColor(200, 150), QColor(Qt::white));
}

TEST_F(MapPainterTest, ALinkWaitingForAnIdeaIsNotDrawn)
{
    const QString sun = make({80, 150}, u"sun"_s);
    const int slot = links.appendSlot();
    links.setFromRecord(slot, u"c7"_s, sun, u"n404"_s, 0x0000FF, u"0"_s, QString());
    EXPECT_FALSE(links.link(slot)->endsKnown);
    const QImage image = paint();
    for (int x = 130; x < 400; x += 10)
        EXPECT_NE(image.pixelColor(x, 150), QColor(Qt::red)) << x;
}

} // namespace
