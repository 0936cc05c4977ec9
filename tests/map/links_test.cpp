// The link table as a store: slots, lines drawn between the ideas' centres,
// and where the pointer finds a link or an idea's link zone. What a pupil
// may do with links is tested with the document.
#include "map/links.h"

#include "map/ideas.h"
#include "platform/fonts.h"
#include "tests/support/printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

TEST(ArrowSettings, DefaultStateAndWhoMayChange)
{
    // "always" and "never" fix the state at 1 or 0 and cannot be changed. The selectable forms
    // give the same defaults but may be changed. Plain "selectable" and an unknown word both give
    // an empty default.
    const std::tuple<QString, QString, bool> cases[] = {
        {u"always"_s, u"1"_s, false},          {u"selectable (on)"_s, u"1"_s, true},
        {u"never"_s, u"0"_s, false},           {u"selectable (off)"_s, u"0"_s, true},
        {u"sometimes"_s, QString(), false},    {u"selectable"_s, QString(), true}};
    for (const auto &[setting, state, selectable] : cases) {
        EXPECT_EQ(map::defaultArrowState(setting), state) << setting.toStdString();
        EXPECT_EQ(map::arrowheadsSelectable(setting), selectable) << setting.toStdString();
    }
}

struct HeadCase {
    QLineF line;
    QString state;
    // theta measures from the across axis with up positive, so a link drawn downward on screen
    // gives 3*pi/2. A zero-length link gives the same value.
    double theta; // direction from end 1 to end 2, before state 2 turns it
};

TEST(Arrowhead, TipAtTheMiddleBarbsBehindIt)
{
    const double pi = 3.141592654;
    const HeadCase cases[] = {
        {QLineF(100, 100, 200, 100), u"1"_s, 0},
        {QLineF(100, 100, 200, 100), u"2"_s, 0},
        {QLineF(100, 100, 100, 200), u"1"_s, 3 * pi / 2},
        {QLineF(100, 200, 100, 100), u"1"_s, pi / 2},
        {QLineF(50, 50, 50, 50), u"1"_s, 3 * pi / 2}};
    for (const HeadCase &c : cases) {
        map::Link link;
        link.line = c.line;
        link.visible = true;
        link.endsKnown = true;
        link.arrowState = c.state;
        const map::Arrowhead head = map::arrowheadOf(link);
        ASSERT_TRUE(head.shown);
        // The tip is the link's midpoint, and both barbs start there.
        const QPointF tip = (c.line.p1() + c.line.p2()) / 2;
        EXPECT_EQ(head.down.p1(), tip);
        EXPECT_EQ(head.up.p1(), tip);
        EXPECT_NEAR(head.down.length(), 12, 1e-6);
        // The bodge line starts 8 from the tip at pi/16 off the link's direction.
        EXPECT_NEAR(head.bodge.p1().x(), tip.x() + 8 * std::cos(c.theta + (c.state == u"2" ? pi : 0) + 0.19634954),
                    1e-4);
        EXPECT_EQ(head.back.p1(), head.down.p2());
        EXPECT_EQ(head.back.p2(), head.up.p2());
        // the base lies 12 cos(pi/8) behind the tip along the link's direction
        const double theta = c.theta + (c.state == u"2" ? pi : 0);
        // The base middle is computed as a point along theta. Its y is subtracted because screen y
        // grows downward.
        const QPointF baseMiddle = (head.down.p2() + head.up.p2()) / 2;
        EXPECT_NEAR(baseMiddle.x(), tip.x() + 12 * std::cos(0.39269908175) * std::cos(theta), 1e-4);
        EXPECT_NEAR(baseMiddle.y(), tip.y() - 12 * std::cos(0.39269908175) * std::sin(theta), 1e-4);
    }
    // state 1 on a link drawn left to right: the base about 11 to the right
    map::Link horizontal;
    horizontal.line = QLineF(100, 100, 200, 100);
    horizontal.visible = true;
    horizontal.endsKnown = true;
    horizontal.arrowState = u"1"_s;
    // Worked example: the tip is at x = 150 and 12 cos(pi/8) is about 11.09, which gives 161.09.
    EXPECT_NEAR(map::arrowheadOf(horizontal).back.p1().x(), 161.09, 0.01);

    // State "0" and an empty state show no head, and neither does an invisible link.
    for (const QString &none : {u"0"_s, QString()}) {
        horizontal.arrowState = none;
        EXPECT_FALSE(map::arrowheadOf(horizontal).shown);
    }
    horizontal.arrowState = u"1"_s;
    horizontal.visible = false;
    EXPECT_FALSE(map::arrowheadOf(horizontal).shown);
}

class LinksTest : public testing::Test
{
protected:
    void SetUp() override { platform::installFontSubstitutions(); }

    // An idea of the word "idea" centred on the point.
    int put(const QString &tag, double x, double y)
    {
        const int slot = ideas.slotForIdea();
        ideas.updateIdea(slot, [&](map::Idea &i) {
            i.frame.setText(u"idea"_s);
            i.tag = tag;
            i.visible = true;
            i.left = x - i.frame.width() / 2.0;
            i.top = y - i.frame.height() / 2.0;
        });
        return slot;
    }
    int join(const QString &name, const QString &end1, const QString &end2)
    {
        // The line is in place as soon as updateLink returns; the drawing tests check it right
        // after join.
        const int slot = links.appendSlot();
        links.updateLink(slot, [&](map::Link &l) {
            l.name = name;
            l.end1 = end1;
            l.end2 = end2;
        });
        return slot;
    }

    map::Ideas ideas;
    // Links is built on a reference to ideas, which is declared first so that it exists by then.
    map::Links links{ideas};
};

TEST_F(LinksTest, DistanceToALink)
{
    put(u"a"_s, 100, 100);
    put(u"b"_s, 300, 100);
    join(u"c1"_s, u"a"_s, u"b"_s);
    // The link runs from (100,100) to (300,100). Points beside it count their perpendicular
    // distance. Past the ends the result is not the straight distance: 10 past end 2 reads 99, and
    // 10 before end 1 reads 20.
    const std::pair<QPointF, int> cases[] = {
        {{200, 106}, 6}, {{200, 107}, 7}, {{200, 94}, 6}, {{310, 100}, 99}, {{90, 100}, 20}, {{300, 100}, 0}};
    for (const auto &[point, distance] : cases)
        EXPECT_EQ(links.distanceToLink(1, point), distance) << point.x() << "," << point.y();
    // A distance of 6 still selects the link, but 7 does not.
    EXPECT_EQ(links.linkAtPoint({200, 106}), 1);
    EXPECT_EQ(links.nameAt({200, 106}), u"c1");
    EXPECT_EQ(links.linkAtPoint({200, 107}), 0);
    EXPECT_EQ(links.nameAt({200, 107}), QString());
    EXPECT_EQ(links.linkAtPoint({310, 100}), 0);

    // a diagonal and a vertical link: the direction counts in whole degrees
    put(u"c"_s, 300, 300);
    put(u"d"_s, 100, 300);
    join(u"c2"_s, u"a"_s, u"c"_s);
    join(u"c3"_s, u"a"_s, u"d"_s);
    // The diagonal runs from a (100,100) to c (300,300). The point (200,150) lies 50 off in y, and
    // 50/sqrt(2) is about 35.36, which becomes 35. (100,320) lies past d and reads 99.
    const std::tuple<int, QPointF, int> more[] = {
        {2, {200, 150}, 35}, {2, {200, 200}, 0}, {3, {106, 200}, 6}, {3, {107, 200}, 7}, {3, {100, 320}, 99}};
    for (const auto &[slot, point, distance] : more)
        EXPECT_EQ(links.distanceToLink(slot, point), distance) << slot << ": " << point.x() << "," << point.y();
    // where links cross, the highest slot is found
    EXPECT_EQ(links.linkAtPoint({100, 100}), 3);
    // a freed slot is found no more
    links.removeLink(3);
    EXPECT_EQ(links.linkAtPoint({106, 200}), 0);
    EXPECT_EQ(links.linkAtPoint({100, 100}), 2);
}

TEST_F(LinksTest, DrawnBetweenTheCentresOfTheirIdeas)
{
    const int a = put(u"a"_s, 100, 100);
    const int b = put(u"b"_s, 300, 200);
    join(u"c1"_s, u"a"_s, u"b"_s);
    const map::Link *l = links.link(1);
    EXPECT_EQ(l->line, QLineF(ideas.ideaCentre(a), ideas.ideaCentre(b)));
    EXPECT_TRUE(l->visible);
    EXPECT_TRUE(l->endsKnown);
    EXPECT_TRUE(links.linked(u"a"_s, u"b"_s));
    EXPECT_TRUE(links.linked(u"b"_s, u"a"_s));
    EXPECT_FALSE(links.linked(u"a"_s, QString()));
    EXPECT_EQ(links.countLinksOf(u"a"_s), 1);
    EXPECT_EQ(links.linkByName(u"c1"_s), 1);
    EXPECT_EQ(links.linkByName(QString()), 0);
    // links follow their ideas
    ideas.moveIdea(a, 10, 10);
    links.redrawLinksOf(u"a"_s);
    EXPECT_EQ(links.link(1)->line.p1(), QPointF(ideas.ideaCentre(a)));

    // a link whose idea has not arrived is kept, not drawn, until it comes
    join(u"c2"_s, u"b"_s, u"n404"_s);
    EXPECT_FALSE(links.link(2)->endsKnown);
    EXPECT_EQ(links.link(2)->line.p1(), QPointF(ideas.ideaCentre(b)));
    const int late = put(u"n404"_s, 500, 400);
    links.redrawAllLinks();
    EXPECT_TRUE(links.link(2)->endsKnown);
    EXPECT_EQ(links.link(2)->line.p2(), QPointF(ideas.ideaCentre(late)));

    // a free slot stays free when drawn
    const int free = links.appendSlot();
    links.drawLink(free);
    EXPECT_FALSE(links.link(free)->visible);
}

TEST_F(LinksTest, FreedSlotsAndTheTablesLimit)
{
    put(u"a"_s, 100, 100);
    put(u"b"_s, 300, 100);
    for (const QString &name : {u"c1"_s, u"c2"_s, u"c3"_s})
        join(name, u"a"_s, u"b"_s);
    QSignalSpy told(&links, &map::Links::changed);
    // Removing sends one changed signal carrying the link's name, and counts one deletion.
    links.removeLink(2);
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.at(0).at(1).toString(), u"c2");
    EXPECT_EQ(links.numlinks(), 3);
    EXPECT_EQ(links.freeSlot(), 2);
    EXPECT_EQ(links.deletions(), 1);
    EXPECT_TRUE(links.link(2)->name.isEmpty());
    EXPECT_FALSE(links.link(2)->visible);
    EXPECT_EQ(links.linkByName(u"c2"_s), 0);
    EXPECT_EQ(links.linksOf(u"a"_s), (std::vector{1, 3}));
    // the highest free slot first; numlinks never goes down
    links.removeLink(3);
    EXPECT_EQ(links.freeSlot(), 3);
    EXPECT_EQ(links.numlinks(), 3);

    // appendSlot hands out new numbers past numlinks rather than the freed slots 2 and 3. At the
    // limit it returns 0.
    for (int slot = 4; slot < map::Links::kSlots; ++slot)
        ASSERT_EQ(links.appendSlot(), slot);
    EXPECT_EQ(links.appendSlot(), 0);
    EXPECT_EQ(links.numlinks(), 255);
}

TEST_F(LinksTest, ClearForgetsEverything)
{
    put(u"a"_s, 100, 100);
    put(u"b"_s, 300, 100);
    for (const QString &name : {u"c1"_s, u"c2"_s, u"c3"_s, u"c4"_s})
        join(name, u"a"_s, u"b"_s);
    links.removeLink(2);
    QSignalSpy told(&links, &map::Links::changed);
    // Clearing signals each named link still in use (c1, c3, c4, not the freed c2). Past numlinks
    // there are no records, so link(4) is null, and numbering restarts at 1.
    links.clear();
    EXPECT_EQ(links.numlinks(), 0);
    EXPECT_EQ(links.deletions(), 0);
    EXPECT_EQ(links.linkByName(u"c4"_s), 0);
    EXPECT_FALSE(links.linked(u"a"_s, u"b"_s));
    EXPECT_TRUE(links.link(1)->name.isEmpty());
    EXPECT_EQ(links.link(4), nullptr);
    QStringList gone;
    for (const QList<QVariant> &signal : told)
        gone << signal.at(1).toString();
    EXPECT_EQ(gone, QStringList({u"c1"_s, u"c3"_s, u"c4"_s}));
    EXPECT_EQ(links.appendSlot(), 1);
}

// A press within 32 pixels of an idea's box starts a link from it.
TEST_F(LinksTest, TheLinkZoneAroundAnIdea)
{
    const int a = put(u"a"_s, 100, 100);
    const QRectF box = ideas.idea(a)->rect();
    // The zone is the box grown by 32 on each side. The corner point 31 out on both axes lies
    // about 44 away and still counts, so the zone is a rectangle rather than a circle.
    const std::pair<QPointF, QString> cases[] = {
        {box.center(), u"a"_s},
        {{box.right() + 31, box.center().y()}, u"a"_s},
        {{box.right() + 33, box.center().y()}, QString()},
        {{box.left() - 31, box.top() - 31}, u"a"_s},
        {{box.center().x(), box.bottom() + 33}, QString()}};
    for (const auto &[point, tag] : cases)
        EXPECT_EQ(links.tagNear(point), tag) << point.x() << "," << point.y();
    // the highest slot wins where zones overlap; a freed slot has none
    const int b = put(u"b"_s, 160, 100);
    EXPECT_EQ(links.tagNear({130, 100}), u"b");
    ideas.removeIdea(b);
    EXPECT_EQ(links.tagNear({130, 100}), u"a");
}

TEST_F(LinksTest, HandlesStepJustOutOfTheBoxes)
{
    const int a = put(u"a"_s, 100, 100);
    const int b = put(u"b"_s, 300, 100);
    join(u"c1"_s, u"a"_s, u"b"_s);
    // Each handle sits on the line, at most one pixel outside its idea's box.
    const std::array<QPointF, 2> h = links.handleCentres(u"c1"_s);
    const QRectF boxA = ideas.idea(a)->rect();
    const QRectF boxB = ideas.idea(b)->rect();
    EXPECT_NEAR(h[0].y(), 100, 0.01);
    EXPECT_GT(h[0].x(), boxA.right());
    EXPECT_LE(h[0].x(), boxA.right() + 1);
    EXPECT_NEAR(h[1].y(), 100, 0.01);
    EXPECT_LT(h[1].x(), boxB.left());
    EXPECT_GE(h[1].x(), boxB.left() - 1);

    // an end whose idea has not arrived keeps the line's end; no link, no handles
    join(u"c2"_s, u"a"_s, u"n404"_s);
    const QLineF waiting = links.link(2)->line;
    EXPECT_EQ(links.handleCentres(u"c2"_s), (std::array{waiting.p1(), waiting.p2()}));
    EXPECT_EQ(links.handleCentres(u"c9"_s), (std::array{QPointF(), QPointF()}));
}

} // namespace
