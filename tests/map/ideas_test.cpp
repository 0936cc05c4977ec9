// The idea table as a store: slots, the order ideas lie in, lookups, and
// what it tells the page. What a pupil may do is tested with the document.
#include "map/ideas.h"

#include "platform/fonts.h"
#include "tests/support/printers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>

using namespace Qt::StringLiterals;

namespace {

class IdeasTest : public testing::Test
{
protected:
    void SetUp() override { platform::installFontSubstitutions(); }

    // An idea of the text centred on the point, straight into a slot.
    int put(const QString &tag, QPointF centre = {100, 100}, const QString &text = u"idea"_s)
    {
        const int slot = ideas.slotForIdea();
        ideas.updateIdea(slot, [&](map::Idea &i) {
            i.frame.setText(text);
            i.tag = tag;
            i.visible = true;
            i.left = centre.x() - i.frame.width() / 2.0;
            i.top = centre.y() - i.frame.height() / 2.0;
        });
        return slot;
    }

    map::Ideas ideas;
};

TEST_F(IdeasTest, FreedSlotsAreReusedAndOnlyTheTopSlotGivesItsNumberBack)
{
    for (const auto &order : {std::array{3, 2, 1}, std::array{1, 2, 3}}) {
        map::Ideas table;
        for (const QString &tag : {u"n1"_s, u"n2"_s, u"n3"_s}) {
            const int slot = table.slotForIdea();
            table.updateIdea(slot, [&](map::Idea &i) {
                i.tag = tag;
                i.visible = true;
            });
        }
        ASSERT_EQ(table.numideas(), 3);
        for (int slot : order)
            table.removeIdea(slot);
        if (order[0] == 3) {
            EXPECT_EQ(table.numideas(), 0);
            EXPECT_EQ(table.freeSlot(), 0);
        } else {
            EXPECT_EQ(table.numideas(), 2);
            EXPECT_EQ(table.freeSlot(), 2);
            // the highest free slot is taken before a new one
            EXPECT_EQ(table.slotForIdea(), 2);
        }
    }
}

TEST_F(IdeasTest, TheTableHoldsAtMost255Ideas)
{
    for (int slot = 1; slot < map::Ideas::kSlots; ++slot)
        ASSERT_EQ(put(u"n%1"_s.arg(slot)), slot);
    EXPECT_EQ(ideas.addSlot(), 0);
    EXPECT_EQ(ideas.slotForIdea(), 0);
    // the top slot given back is the next new one, and free until it is used
    ideas.removeIdea(255);
    EXPECT_EQ(ideas.addSlot(), 255);
    EXPECT_EQ(ideas.slotForIdea(), 255);
    EXPECT_EQ(ideas.numideas(), 255);
    EXPECT_EQ(ideas.loadedCount(), map::Ideas::kSlots);
}

// The tidy-up counts ideas whose records went; an idea that never had a
// record, or a slot without a name, is not counted.
TEST_F(IdeasTest, RemovedIdeasCountedForTheTidyUp)
{
    struct Case {
        QString tag;
        bool counted;
        int deletions;
    };
    const Case cases[] = {{u"n5"_s, true, 1}, {u"n5"_s, false, 0}, {QString(), true, 0}};
    for (const Case &c : cases) {
        map::Ideas table;
        const int slot = table.slotForIdea();
        table.updateIdea(slot, [&](map::Idea &i) {
            i.tag = c.tag;
            i.visible = true;
        });
        QSignalSpy told(&table, &map::Ideas::changed);
        table.removeIdea(slot, c.counted);
        EXPECT_EQ(table.deletions(), c.deletions) << c.tag.toStdString() << c.counted;
        EXPECT_FALSE(table.inUse(slot));
        EXPECT_TRUE(table.idea(slot)->tag.isEmpty());
        EXPECT_EQ(table.ideaByTag(u"n5"_s), 0);
        // the page hears the tag the idea had
        ASSERT_EQ(told.count(), 1);
        EXPECT_EQ(told.at(0).at(1).toString(), c.tag);
    }
}

TEST_F(IdeasTest, LookupsAndFileNames)
{
    put(u"a"_s);
    put(u"b"_s);
    ideas.updateIdea(1, [](map::Idea &i) { i.tag = u"n77"_s; });
    ideas.updateIdea(2, [](map::Idea &i) { i.tag = u"n77"_s; });
    EXPECT_EQ(ideas.ideaByTag(u"n77"_s), 2);
    EXPECT_EQ(ideas.ideaByTag(u"n78"_s), 0);
    // the lookup falls back to the lower slot when the higher one changes
    // its name, and no tag at all finds nothing
    ideas.updateIdea(2, [](map::Idea &i) { i.tag = u"n78"_s; });
    EXPECT_EQ(ideas.ideaByTag(u"n77"_s), 1);
    EXPECT_EQ(ideas.ideaByTag(u"n78"_s), 2);
    EXPECT_EQ(ideas.find(QString()), nullptr);
    EXPECT_EQ(map::Ideas::tagFromFileName(u"n12345.txt"_s), u"n12345");
    const QRectF r = ideas.idea(1)->rect();
    EXPECT_TRUE(ideas.pointInIdea(r.topLeft(), 1));
    EXPECT_TRUE(ideas.pointInIdea(r.bottomRight(), 1));
    EXPECT_FALSE(ideas.pointInIdea(r.bottomRight() + QPointF(0.5, 0), 1));
    EXPECT_EQ(ideas.ideaCentre(u"n77"_s), QPoint(100, 100));
}

TEST_F(IdeasTest, LaterIdeasLieOnTop)
{
    const int a = put(u"n1"_s);
    const int b = put(u"n2"_s);
    const int c = put(u"n3"_s, {400, 300});
    const QPointF middle = ideas.idea(a)->rect().center();
    EXPECT_EQ(ideas.ideaAt(middle), b);
    EXPECT_EQ(ideas.tagAt(middle), u"n2");
    ideas.bringToFront(a);
    EXPECT_EQ(ideas.ideaAt(middle), a);
    EXPECT_EQ(ideas.stacking(), (std::vector{b, c, a}));
    EXPECT_EQ(ideas.stackedIdeas().back(), ideas.idea(a));

    // an idea that leaves the page leaves the order; one that comes back
    // comes on top
    ideas.removeIdea(a);
    EXPECT_EQ(ideas.ideaAt(middle), b);
    EXPECT_EQ(ideas.stacking(), (std::vector{b, c}));
    EXPECT_EQ(put(u"n4"_s), a);
    EXPECT_EQ(ideas.stacking(), (std::vector{b, c, a}));
    EXPECT_EQ(ideas.tagAt({700, 50}), QString());
}

TEST_F(IdeasTest, ClearForgetsEverything)
{
    for (int i = 1; i <= 4; ++i)
        put(u"n%1"_s.arg(i), {100.0 * i, 100});
    ideas.removeIdea(2);
    QSignalSpy told(&ideas, &map::Ideas::changed);
    ideas.clear();
    EXPECT_EQ(ideas.numideas(), 0);
    EXPECT_EQ(ideas.deletions(), 0);
    EXPECT_EQ(ideas.loadedCount(), 3);
    EXPECT_TRUE(ideas.stacking().empty());
    EXPECT_EQ(ideas.ideaByTag(u"n1"_s), 0);
    EXPECT_EQ(ideas.ideaAt({100, 100}), 0);
    EXPECT_TRUE(ideas.idea(1)->tag.isEmpty());
    EXPECT_FALSE(ideas.idea(1)->visible);
    QStringList gone;
    for (const QList<QVariant> &signal : told)
        gone << signal.at(1).toString();
    EXPECT_EQ(gone, QStringList({u"n1"_s, u"n3"_s, u"n4"_s}));
    // and counting starts from the first slot again
    EXPECT_EQ(put(u"n9"_s), 1);
}

} // namespace
