#include "map/ideas.h"

#include "common/textfile.h"
#include "map/host.h"
#include "platform/fonts.h"
#include "settings/settings.h"
#include "tests/map/fakehost.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class IdeasTest : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::installFontSubstitutions();
        host.folder = folder.path();
    }

    // Clicks the page at x, y and types the text, as a pupil would.
    int make(const QString &text, double x = 100, double y = 100)
    {
        ideas.createIdea({x, y});
        ideas.setTypedText(text);
        const int slot = ideas.typing().slot;
        ideas.commitIdeaText();
        return slot;
    }
    void touch(const QString &name) { common::writeTextFileLines(QDir(folder.path()).filePath(name), {u"x"_s}); }
    bool exists(const QString &name) const { return QFile::exists(QDir(folder.path()).filePath(name)); }

    QTemporaryDir folder;
    testsupport::FakeHost host;
    map::Ideas ideas{host};
};

TEST_F(IdeasTest, IdeaLimitAndFreedSlotsAreReused)
{
    host.s.maxNumIdeas = 3;
    QSignalSpy notices(&ideas, &map::Ideas::redNotice);
    EXPECT_EQ(make(u"one"_s), 1);
    EXPECT_EQ(make(u"two"_s), 2);
    EXPECT_EQ(make(u"three"_s), 3);
    ideas.createIdea({10, 10});
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), u"You are only allowed to make 3 ideas per concept map.");
    EXPECT_FALSE(ideas.typing().open);

    ideas.deleteIdea(2);
    EXPECT_EQ(ideas.numideas(), 3);
    EXPECT_EQ(make(u"again"_s), 2);
}

TEST_F(IdeasTest, OnlyTheTopSlotGivesItsNumberBack)
{
    for (const auto &order : {std::array{3, 2, 1}, std::array{1, 2, 3}}) {
        map::Ideas table(host);
        for (const QString &t : {u"a"_s, u"b"_s, u"c"_s}) {
            table.createIdea({50, 50});
            table.setTypedText(t);
            table.commitIdeaText();
        }
        for (int slot : order)
            table.deleteIdea(slot);
        if (order[0] == 3) {
            EXPECT_EQ(table.numideas(), 0);
        } else {
            EXPECT_EQ(table.numideas(), 2);
            EXPECT_EQ(table.freeSlot(), 2);
        }
    }
}

TEST_F(IdeasTest, SharingLimitCountsOnlyThePupilsOwnIdeas)
{
    host.a.sharedMode = true;
    host.a.userName = u"Sam"_s;
    host.s.MaxCommentsPerCollaboratee = 2;
    make(u"mine"_s);
    const int theirs = make(u"theirs"_s);
    ideas.updateIdea(theirs, [](map::Idea &i) { i.frame.owner = u"Alex"_s; });
    make(u"mine too"_s);
    QSignalSpy notices(&ideas, &map::Ideas::redNotice);
    ideas.createIdea({10, 10});
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(),
              u"You are only allowed to make 2 ideas each when you are sharing a concept map.");
    // own new ideas are in italics; other pupils' ideas are locked
    EXPECT_TRUE(ideas.idea(1)->frame.italic());
    EXPECT_FALSE(ideas.mayEditIdea(theirs));
    host.a.userName = u"Teacher"_s;
    EXPECT_TRUE(ideas.mayEditIdea(theirs));
}

TEST_F(IdeasTest, CommittingGivesANameAndTheText)
{
    const int slot = make(u"volcano"_s);
    const map::Idea &i = *ideas.idea(slot);
    EXPECT_EQ(i.frame.text(), u"volcano");
    EXPECT_TRUE(QRegularExpression(u"^n[1-9][0-9]{0,8}$"_s).match(i.tag).hasMatch()) << i.tag.toStdString();
    EXPECT_LE(i.tag.mid(1).toLongLong(), 100000000);
    EXPECT_FALSE(i.frame.italic());
    EXPECT_FALSE(i.frame.isSelected());
    EXPECT_EQ(ideas.numsel(), 0);
    EXPECT_FALSE(ideas.typing().open);
    // made centred with the empty box's size; the text then widens it to the right
    EXPECT_EQ(i.left, 100 - 58 / 2);
    EXPECT_EQ(ideas.ideaCentre(slot).y(), 100);
}

TEST_F(IdeasTest, EmptyFirstTextRemovesTheIdeaAndNotesNothing)
{
    ideas.createIdea({100, 100});
    EXPECT_FALSE(ideas.emptyTextLosesMore());
    ideas.commitIdeaText();
    EXPECT_FALSE(ideas.inUse(1));
    EXPECT_EQ(ideas.numideas(), 0);
    EXPECT_EQ(ideas.deletions(), 0);
    EXPECT_TRUE(ideas.pending().isEmpty());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

// Emptying an idea that holds notes or a sound loses more than its text:
// the table says so, and keeps it with a blank or deletes it as told.
TEST_F(IdeasTest, EmptiedIdeaWithMoreThanItsText)
{
    const int slot = make(u"cat"_s);
    ideas.updateIdea(slot, [](map::Idea &i) { i.frame.notes = u"they purr"_s; });
    ideas.editIdeaText(slot, false);
    ideas.setTypedText(QString());
    EXPECT_TRUE(ideas.emptyTextLosesMore());
    ideas.commitIdeaText(map::EmptyText::KeepBlank);
    EXPECT_EQ(ideas.idea(slot)->frame.text(), u" ");
    EXPECT_TRUE(ideas.inUse(slot));

    // a sound note counts as well
    ideas.updateIdea(slot, [](map::Idea &i) { i.frame.notes.clear(); });
    ideas.editIdeaText(slot, false);
    ideas.setTypedText(QString());
    EXPECT_FALSE(ideas.emptyTextLosesMore());
    touch(ideas.idea(slot)->tag + u".wav"_s);
    EXPECT_TRUE(ideas.emptyTextLosesMore());
    const QString tag = ideas.idea(slot)->tag;
    ideas.takePending();
    ideas.commitIdeaText(map::EmptyText::Delete);
    EXPECT_FALSE(ideas.inUse(slot));
    EXPECT_EQ(ideas.pending().removed, QStringList({tag}));
}

// The table writes nothing: a deletion notes the record as removed and
// counts towards the tidy-up.
TEST_F(IdeasTest, DeletingNotesTheRecordAndCounts)
{
    const int slot = make(u"dog"_s);
    const QString tag = ideas.idea(slot)->tag;
    touch(tag + u".txt"_s);
    ideas.takePending();
    ideas.deleteIdea(slot);
    EXPECT_TRUE(exists(tag + u".txt"_s));
    EXPECT_EQ(ideas.pending().removed, QStringList({tag}));
    EXPECT_EQ(ideas.deletions(), 1);
    EXPECT_TRUE(ideas.idea(slot)->tag.isEmpty());
}

TEST_F(IdeasTest, DeleteSelectedIdeas)
{
    make(u"a"_s);
    make(u"b"_s);
    make(u"c"_s);
    ideas.toggleSelected(1);
    ideas.toggleSelected(3);
    EXPECT_EQ(ideas.numsel(), 2);
    ideas.deleteSelectedIdeas();
    EXPECT_FALSE(ideas.inUse(1));
    EXPECT_TRUE(ideas.inUse(2));
    EXPECT_FALSE(ideas.inUse(3));
    EXPECT_EQ(ideas.numideas(), 2);
    EXPECT_EQ(ideas.numsel(), 0);
    EXPECT_EQ(ideas.curIdea(), 0);
    EXPECT_EQ(ideas.deletions(), 2);
}

TEST_F(IdeasTest, SelectAllSkipsOtherPupilsIdeas)
{
    make(u"a"_s);
    make(u"b"_s);
    ideas.updateIdea(2, [](map::Idea &i) { i.frame.owner = u"Alex"_s; });
    host.a.sharedMode = true;
    host.a.userName = u"Sam"_s;
    ideas.selectAll();
    EXPECT_EQ(ideas.numsel(), 1);
    EXPECT_TRUE(ideas.idea(1)->frame.isSelected());
    EXPECT_FALSE(ideas.idea(2)->frame.isSelected());
    // in a shared map without multiple selection Ctrl+A leaves things be
    host.s.AllowMultiSelectInCollabMode = false;
    ideas.selectAll();
    EXPECT_EQ(ideas.numsel(), 1);
    EXPECT_TRUE(ideas.idea(1)->frame.isSelected());
}

TEST_F(IdeasTest, DeletingTheIdeaBeingTypedClosesTheBox)
{
    const int slot = make(u"gone"_s);
    ideas.editIdeaText(slot, false);
    ideas.setTypedText(u"gone too"_s);
    ideas.deleteIdea(slot);
    EXPECT_FALSE(ideas.typing().open);
    EXPECT_EQ(ideas.curIdea(), 0);
    EXPECT_EQ(ideas.numsel(), 0);
    EXPECT_FALSE(ideas.idea(slot)->frame.isSelected());
    // a commit afterwards writes nothing into the free slot
    ideas.commitIdeaText();
    EXPECT_TRUE(ideas.idea(slot)->frame.text().isEmpty());
}

TEST_F(IdeasTest, SelectionCountFollowsEveryWay)
{
    const int a = make(u"a"_s, 100, 100);
    const int b = make(u"b"_s, 300, 100);
    make(u"c"_s, 100, 300);
    ideas.selectInRect(QRectF(50, 50, 300, 100));
    EXPECT_EQ(ideas.numsel(), 2);
    ideas.toggleSelected(a);
    EXPECT_EQ(ideas.numsel(), 1);
    ideas.deleteIdea(b);
    EXPECT_EQ(ideas.numsel(), 0);
    ideas.selectAll();
    EXPECT_EQ(ideas.numsel(), 2);
}

TEST_F(IdeasTest, AMovedGroupComesToRestOnThePage)
{
    const int a = make(u"a"_s, 100, 100);
    const int b = make(u"b"_s, 300, 100);
    ideas.toggleSelected(a);
    ideas.toggleSelected(b);
    ideas.moveBy(b, -150, 0, true);
    ideas.finishMove(b, true, {400, 300});
    EXPECT_EQ(ideas.idea(a)->left, 0);
    EXPECT_EQ(ideas.idea(b)->left, 300 - 29 - 150);
}

TEST_F(IdeasTest, KeepIdeaOnPage)
{
    const int slot = make(u"edge"_s);
    ideas.moveIdea(slot, -10, -3);
    ideas.keepIdeaOnPage(slot, {400, 300});
    EXPECT_EQ(ideas.idea(slot)->rect().topLeft(), QPointF(0, 0));
    ideas.moveIdea(slot, 390, 295);
    ideas.keepIdeaOnPage(slot, {400, 300});
    EXPECT_EQ(ideas.idea(slot)->rect().bottomRight(), QPointF(400, 300));
    // a box wider than the page: its right edge on the page's right edge
    ideas.moveIdea(slot, 5, 5);
    ideas.keepIdeaOnPage(slot, {40, 300});
    EXPECT_EQ(ideas.idea(slot)->rect().right(), 40);
    EXPECT_LT(ideas.idea(slot)->left, 0);
}

TEST_F(IdeasTest, LookupsAndFileNames)
{
    make(u"a"_s);
    make(u"b"_s);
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
    // the later box is on top
    EXPECT_EQ(ideas.ideaAt(r.center()), 2);
    ideas.bringToFront(1);
    EXPECT_EQ(ideas.ideaAt(r.center()), 1);
}

TEST_F(IdeasTest, TextSizeStepsKeepTheCentre)
{
    const int a = make(u"small"_s, 100, 100);
    const int b = make(u"biggest"_s, 300, 200);
    ideas.updateIdea(b, [](map::Idea &i) { i.frame.setIdeaFontSize(32); });
    const QPointF centreA = ideas.idea(a)->rect().center();
    const QPointF centreB = ideas.idea(b)->rect().center();
    ideas.resizeText(true);
    EXPECT_EQ(ideas.idea(a)->frame.ideaFontSize(), 18);
    EXPECT_EQ(ideas.idea(b)->frame.ideaFontSize(), 32);
    EXPECT_NEAR(ideas.idea(a)->rect().center().x(), centreA.x(), 0.01);
    EXPECT_NEAR(ideas.idea(a)->rect().center().y(), centreA.y(), 0.01);
    EXPECT_EQ(ideas.idea(b)->rect().center(), centreB);

    // only the selection when there is one; 13 points is not a step
    const int c = make(u"odd size"_s, 200, 300);
    ideas.updateIdea(c, [](map::Idea &i) { i.frame.setIdeaFontSize(13); });
    ideas.toggleSelected(a);
    ideas.toggleSelected(c);
    ASSERT_EQ(ideas.numsel(), 2);
    ideas.resizeText(false);
    EXPECT_EQ(ideas.idea(a)->frame.ideaFontSize(), 14);
    EXPECT_EQ(ideas.idea(b)->frame.ideaFontSize(), 32);
    EXPECT_EQ(ideas.idea(c)->frame.ideaFontSize(), 13);
}

} // namespace
