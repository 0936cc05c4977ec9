#include "map/links.h"

#include "common/textfile.h"
#include "map/ideas.h"
#include "platform/fonts.h"
#include "tests/map/fakehost.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

TEST(LinkTag, TakenApart)
{
    const std::tuple<QString, QString, QString, QString> cases[] = {
        {u"c12=n1-n2"_s, u"c12"_s, u"n1"_s, u"n2"_s},
        {u"c5=n7-"_s, u"c5"_s, u"n7"_s, QString()},
        {u"c5=n7"_s, u"c5"_s, QString(), QString()},
        {u"n1-n2"_s, QString(), u"n1"_s, u"n2"_s},
        {QString(), QString(), QString(), QString()}};
    for (const auto &[tag, name, end1, end2] : cases) {
        EXPECT_EQ(map::linkName(tag), name) << tag.toStdString();
        EXPECT_EQ(map::linkEnd1(tag), end1) << tag.toStdString();
        EXPECT_EQ(map::linkEnd2(tag), end2) << tag.toStdString();
    }
}

TEST(ArrowSettings, DefaultStateAndWhoMayChange)
{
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
        const QPointF tip = (c.line.p1() + c.line.p2()) / 2;
        EXPECT_EQ(head.down.p1(), tip);
        EXPECT_EQ(head.up.p1(), tip);
        EXPECT_NEAR(head.down.length(), 12, 1e-6);
        EXPECT_NEAR(head.bodge.p1().x(), tip.x() + 8 * std::cos(c.theta + (c.state == u"2" ? pi : 0) + 0.19634954),
                    1e-4);
        EXPECT_EQ(head.back.p1(), head.down.p2());
        EXPECT_EQ(head.back.p2(), head.up.p2());
        // the base lies 12 cos(pi/8) behind the tip along the link's direction
        const double theta = c.theta + (c.state == u"2" ? pi : 0);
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
    EXPECT_NEAR(map::arrowheadOf(horizontal).back.p1().x(), 161.09, 0.01);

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
    void SetUp() override
    {
        platform::installFontSubstitutions();
        host.folder = folder.path();
        ideas.setLinks(&links);
    }
    // An idea of the word "idea" centred on the point.
    int make(double x, double y)
    {
        ideas.createIdea({x, y});
        ideas.setTypedText(u"idea"_s);
        const int slot = ideas.typing().slot;
        ideas.commitIdeaText();
        // Typing widens the box to the right; centre it again on the point.
        const map::Idea *i = ideas.idea(slot);
        ideas.moveIdea(slot, x - i->frame.width() / 2.0, y - i->frame.height() / 2.0);
        links.redrawLinksOf(slot);
        return slot;
    }
    QString tag(int idea) const { return ideas.idea(idea)->tag; }
    int linksInUse() const
    {
        int n = 0;
        for (int slot = 1; slot <= links.numlinks(); ++slot)
            n += links.link(slot)->visible ? 1 : 0;
        return n;
    }

    QTemporaryDir folder;
    testsupport::FakeHost host;
    map::Ideas ideas{host};
    map::Links links{host, ideas};
};

TEST_F(LinksTest, DistanceToALink)
{
    host.s.FurthestDist2LinkNewNode2SQ = 0; // no automatic links here
    const int a = make(100, 100);
    const int b = make(300, 100);
    links.addLink(tag(a), tag(b));
    ASSERT_EQ(links.numlinks(), 1);
    const std::pair<QPointF, int> cases[] = {
        {{200, 106}, 6}, {{200, 107}, 7}, {{200, 94}, 6}, {{310, 100}, 99}, {{90, 100}, 20}, {{300, 100}, 0}};
    for (const auto &[point, distance] : cases)
        EXPECT_EQ(links.distanceToLink(1, point), distance) << point.x() << "," << point.y();
    EXPECT_EQ(links.linkAtPoint({200, 106}), 1);
    EXPECT_EQ(links.linkAtPoint({200, 107}), 0);
    EXPECT_EQ(links.linkAtPoint({310, 100}), 0);

    // a diagonal and a vertical link: the direction counts in whole degrees
    const int c = make(300, 300);
    const int d = make(100, 300);
    links.addLink(tag(a), tag(c));
    links.addLink(tag(a), tag(d));
    const std::tuple<int, QPointF, int> more[] = {
        {2, {200, 150}, 35}, {2, {200, 200}, 0}, {3, {106, 200}, 6}, {3, {107, 200}, 7}, {3, {100, 320}, 99}};
    for (const auto &[slot, point, distance] : more)
        EXPECT_EQ(links.distanceToLink(slot, point), distance) << slot << ": " << point.x() << "," << point.y();
    // where links cross, the highest slot is found
    EXPECT_EQ(links.linkAtPoint({100, 100}), 3);
}

TEST_F(LinksTest, AddLinkEndsOnCentresAndKnowsItsEnds)
{
    host.s.FurthestDist2LinkNewNode2SQ = 0;
    const int a = make(100, 100);
    const int b = make(300, 200);
    links.addLink(QString(), tag(b));
    EXPECT_EQ(links.numlinks(), 0);
    links.addLink(tag(a), tag(b));
    const map::Link *l = links.link(1);
    EXPECT_EQ(l->line, QLineF(ideas.ideaCentre(a), ideas.ideaCentre(b)));
    EXPECT_TRUE(QRegularExpression(u"^c[0-9]+="_s).match(l->tag).hasMatch());
    EXPECT_EQ(map::linkEnd1(l->tag), tag(a));
    EXPECT_EQ(map::linkEnd2(l->tag), tag(b));
    EXPECT_EQ(l->colour, host.s.defaultLineColour);
    EXPECT_EQ(l->arrowState, u"1");
    EXPECT_TRUE(links.linked(a, b));
    EXPECT_TRUE(links.linked(b, a));
    EXPECT_EQ(links.countLinksOf(a), 1);
    // links follow their ideas
    ideas.moveIdea(a, 10, 10);
    links.redrawLinksOf(a);
    EXPECT_EQ(links.link(1)->line.p1(), QPointF(ideas.ideaCentre(a)));
}

TEST_F(LinksTest, LinkLimitAndFreedSlots)
{
    host.s.FurthestDist2LinkNewNode2SQ = 0;
    const int a = make(100, 100);
    const int b = make(300, 100);
    const int c = make(200, 300);
    // the idea limit is the link limit too
    host.s.maxNumIdeas = 2;
    QSignalSpy notices(&links, &map::Links::redNotice);
    links.addLink(tag(a), tag(b));
    links.addLink(tag(b), tag(c));
    links.addLink(tag(c), tag(a));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), u"You are only allowed to make 2 links per concept map.");
    links.deleteLink(1);
    links.addLink(tag(c), tag(a));
    EXPECT_EQ(links.numlinks(), 2);
    EXPECT_TRUE(links.linked(c, a));
}

TEST_F(LinksTest, SharingLimitCountsThePupilsOwnLinks)
{
    host.s.FurthestDist2LinkNewNode2SQ = 0;
    const int a = make(100, 100);
    const int b = make(300, 100);
    const int c = make(200, 300);
    host.a.sharedMode = true;
    host.a.userName = u"Sam"_s;
    host.s.MaxCommentsPerCollaboratee = 1;
    links.addLink(tag(a), tag(b));
    QSignalSpy notices(&links, &map::Links::redNotice);
    links.addLink(tag(b), tag(c));
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(),
              u"You are only allowed to make 1 lines each when you are sharing a concept map.");
    EXPECT_TRUE(links.mayEditLink(1));
    host.a.userName = u"Alex"_s;
    EXPECT_FALSE(links.mayEditLink(1));
    links.addLink(tag(b), tag(c));
    EXPECT_EQ(linksInUse(), 2);
    host.a.userName = u"TEACHER"_s;
    EXPECT_TRUE(links.mayEditLink(1));
}

struct AutoCase {
    double secondX;  // the new idea's centre, across from the first at 100
    bool linked;
};

class AutoLink : public LinksTest, public testing::WithParamInterface<AutoCase> {};

TEST_P(AutoLink, OnlyStrictlyWithinTheBound)
{
    make(100, 100);
    make(GetParam().secondX, 100);
    EXPECT_EQ(linksInUse(), GetParam().linked ? 1 : 0);
}

// 150 pixels apart is 22500 squared: not strictly less, so no link.
INSTANTIATE_TEST_SUITE_P(Distances, AutoLink,
                         testing::Values(AutoCase{249, true}, AutoCase{250, false}, AutoCase{400, false}));

TEST_F(LinksTest, AutoLinkTiesFreedSlotsAndTheStopSetting)
{
    const int left = make(100, 100);
    host.s.FurthestDist2LinkNewNode2SQ = 0;
    const int right = make(300, 100);
    host.s.FurthestDist2LinkNewNode2SQ = 22500;
    // equally far from both: the lower slot wins
    const int middle = make(200, 100);
    EXPECT_TRUE(links.linked(middle, left));
    EXPECT_FALSE(links.linked(middle, right));

    // the nearest is a freed slot (it keeps its place but has no name): no
    // link. New ideas reuse freed slots from the top down, so free two.
    const int below = make(200, 130);
    make(600, 400);
    ideas.deleteIdea(middle);
    ideas.deleteIdea(below);
    const int fresh = make(200, 105);
    EXPECT_EQ(fresh, below);
    EXPECT_EQ(links.countLinksOf(fresh), 0);

    // more ideas than stopAutoConnectingAfter: no automatic links
    host.s.stopAutoConnectingAfter = 4;
    const int late = make(120, 300);
    EXPECT_EQ(ideas.numideas(), 5);
    EXPECT_EQ(links.countLinksOf(late), 0);
    // nor are dragged ideas linked or handed on
    const int loose = late;
    ideas.moveIdea(loose, 100, 120);
    links.relinkDraggedIdea(loose);
    EXPECT_EQ(links.countLinksOf(loose), 0);
}

TEST_F(LinksTest, DraggedIdeaLinksAndHandsOn)
{
    host.s.FurthestDist2LinkNewNode2SQ = 0;
    const int a = make(100, 100);
    const int b = make(400, 100);
    const int dragged = make(250, 300);
    auto dragTo = [&](double x, double y) {
        const map::Idea *i = ideas.idea(dragged);
        ideas.moveIdea(dragged, x - i->frame.width() / 2.0, y - i->frame.height() / 2.0);
        links.relinkDraggedIdea(dragged);
    };
    // nothing within 80 pixels: nothing happens
    dragTo(250, 250);
    EXPECT_EQ(links.countLinksOf(dragged), 0);
    // within 80 of a: linked to it
    dragTo(160, 140);
    EXPECT_TRUE(links.linked(dragged, a));
    // closer to b now: the far end moves to b, the link keeps its name
    const QString name = map::linkName(links.link(1)->tag);
    dragTo(350, 120);
    EXPECT_TRUE(links.linked(dragged, b));
    EXPECT_FALSE(links.linked(dragged, a));
    EXPECT_EQ(map::linkName(links.link(1)->tag), name);
    EXPECT_EQ(map::linkEnd1(links.link(1)->tag), tag(dragged));

    // with two links nothing moves
    links.addLink(tag(a), tag(dragged));
    dragTo(110, 110);
    EXPECT_TRUE(links.linked(dragged, b));

    // -1 switches it off
    host.s.dontMoveLinkUnlessCloserThanSQ = -1;
    const int lone = make(600, 400);
    ideas.moveIdea(lone, 380, 90);
    links.relinkDraggedIdea(lone);
    EXPECT_EQ(links.countLinksOf(lone), 0);
}

TEST_F(LinksTest, HandlesStepOutOfTheBoxesAndReEnd)
{
    host.s.FurthestDist2LinkNewNode2SQ = 0;
    const int a = make(100, 100);
    const int b = make(300, 100);
    const int c = make(100, 300);
    links.addLink(tag(a), tag(b));
    links.selectLink(1);
    const QRectF boxA = ideas.idea(a)->rect();
    const QPointF h1 = links.handleCentre(1);
    EXPECT_NEAR(h1.y(), 100, 0.01);
    EXPECT_GT(h1.x(), boxA.right());
    EXPECT_LE(h1.x(), boxA.right() + 1);

    // handle 1 dropped on c: end 1 is c now, and both ends snap to centres
    links.dragHandle(1, ideas.ideaCentre(c) + QPointF(3, 2));
    EXPECT_EQ(map::linkEnd1(links.link(1)->tag), tag(c));
    links.finishHandleDrag();
    EXPECT_EQ(links.link(1)->line, QLineF(ideas.ideaCentre(c), ideas.ideaCentre(b)));

    // not onto an idea already linked to the other end
    links.addLink(tag(a), tag(b));
    links.selectLink(1);
    links.dragHandle(1, ideas.ideaCentre(a));
    EXPECT_EQ(map::linkEnd1(links.link(1)->tag), tag(c));
}

TEST_F(LinksTest, KeyACyclesOnlyWhenSelectable)
{
    host.s.FurthestDist2LinkNewNode2SQ = 0;
    const int a = make(100, 100);
    const int b = make(300, 100);
    links.addLink(tag(a), tag(b));
    links.selectLink(1);
    QStringList states;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(links.toggleArrowhead());
        states << links.link(1)->arrowState;
    }
    EXPECT_EQ(states, QStringList({u"2"_s, u"0"_s, u"1"_s}));
    host.s.ArrowHeadsVisible = u"always"_s;
    EXPECT_FALSE(links.toggleArrowhead());
    EXPECT_EQ(links.link(1)->arrowState, u"1");
}

TEST_F(LinksTest, DeletingLinksAndTheirRecords)
{
    host.s.FurthestDist2LinkNewNode2SQ = 0;
    const int a = make(100, 100);
    const int b = make(300, 100);
    const int c = make(200, 300);
    links.addLink(tag(a), tag(b));
    links.addLink(tag(b), tag(c));
    const QString record = map::linkName(links.link(1)->tag);
    links.takePending();
    links.selectLink(1);
    links.deleteSelectedLink();
    EXPECT_EQ(links.pending().removed, QStringList({record}));
    EXPECT_EQ(links.selectedLink(), 0);
    EXPECT_EQ(links.deletions(), 1);
    EXPECT_TRUE(links.link(1)->tag.isEmpty());
    EXPECT_EQ(links.numlinks(), 2);
    // an idea's links go with it, also the selected one
    links.selectLink(2);
    ideas.deleteIdea(c);
    EXPECT_EQ(linksInUse(), 0);
    EXPECT_EQ(links.selectedLink(), 0);
    EXPECT_EQ(links.deletions() + ideas.deletions(), 3);
    // and deleted links stay gone when every link is drawn again
    links.redrawAllLinks();
    ideas.resizeText(true);
    EXPECT_EQ(linksInUse(), 0);
    EXPECT_EQ(links.linkAtPoint(ideas.ideaCentre(a)), 0);
}

} // namespace
