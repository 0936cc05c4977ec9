// The pupil's edits as the map document makes them: the limits and their
// red notices, automatic links, the owner rule, and what it keeps beside
// the map (the selection, the idea being typed, the selected link). Each
// copy writes its records into a folder of its own.
#include "edit/mapdocument.h"

#include "common/textfile.h"
#include "map/ideas.h"
#include "map/links.h"
#include "platform/fonts.h"
#include "storage/recordformat.h"
#include "tests/support/fakehost.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

class MapEdits : public testing::Test
{
protected:
    void SetUp() override
    {
        platform::installFontSubstitutions();
        // No automatic links unless a test asks for them.
        host.s.FurthestDist2LinkNewNode2SQ = 0;
    }

    // Clicks the page at x, y and types the text, as a pupil would.
    int make(const QString &text, double x = 100, double y = 100)
    {
        return testsupport::typeIdea(document, {x, y}, text);
    }
    QString tag(int slot) const { return copy.tagOf(slot); }
    QString linkName(int slot) const { return links.link(slot)->name; }
    QPointF centre(const QString &tag) const { return ideas.ideaCentre(tag); }
    QStringList signalTexts(const QSignalSpy &spy) const
    {
        QStringList texts;
        for (const QList<QVariant> &signal : spy)
            texts << signal.at(0).toString();
        return texts;
    }
    int linksInUse() const
    {
        int n = 0;
        for (int slot = 1; slot <= links.numlinks(); ++slot)
            n += links.link(slot)->visible ? 1 : 0;
        return n;
    }
    // The idea, with the one the pupil last chose, dragged until its centre
    // is at x, y, as the page drags it.
    void dragCentreTo(const QString &tag, double x, double y)
    {
        document.setCurrent(tag);
        document.dragIdeas(tag, QPointF(x, y) - ideas.find(tag)->rect().center(), false);
    }

    QString filePath(const QString &name) const { return QDir(host.working.path).filePath(name); }
    bool exists(const QString &name) const { return QFile::exists(filePath(name)); }
    void touch(const QString &name) const
    {
        ASSERT_TRUE(common::writeTextFileLines(filePath(name), {u"x"_s}));
    }
    // The link's record as the working folder holds it.
    std::optional<storage::LinkRecord> linkRecord(const QString &name) const
    {
        const std::optional<QByteArray> bytes = copy.records.folderRecord(name);
        return bytes ? std::optional(storage::readLinkRecord(*bytes)) : std::nullopt;
    }
    // The idea's record in the folder is the idea as the page has it.
    bool written(const QString &tag) const
    {
        const std::optional<QByteArray> bytes = document.ideaBytes(tag);
        return bytes && copy.records.folderRecord(tag) == bytes;
    }

    testsupport::FakeCopy copy;
    testsupport::FakeHost &host = copy.host;
    map::Ideas &ideas = copy.ideas;
    map::Links &links = copy.links;
    edit::MapDocument &document = copy.document;
    const edit::EditingState &editing = copy.document.editing();
};

// ---- ideas ---------------------------------------------------------------

class IdeaEdits : public MapEdits {};

TEST_F(IdeaEdits, IdeaLimitAndFreedSlotsAreReused)
{
    host.s.maxNumIdeas = 3;
    QSignalSpy notices(&document, &edit::MapDocument::redNotice);
    EXPECT_EQ(make(u"one"_s), 1);
    EXPECT_EQ(make(u"two"_s), 2);
    EXPECT_EQ(make(u"three"_s), 3);
    document.createIdea({10, 10});
    EXPECT_EQ(signalTexts(notices), QStringList({u"You are only allowed to make 3 ideas per concept map."_s}));
    EXPECT_FALSE(editing.typing.open);
    EXPECT_EQ(ideas.numideas(), 3);

    document.deleteIdea(tag(2));
    EXPECT_EQ(ideas.numideas(), 3);
    EXPECT_EQ(make(u"again"_s), 2);
}

TEST_F(IdeaEdits, SharingLimitCountsOnlyThePupilsOwnIdeas)
{
    host.a.sharedMode = true;
    host.a.userName = u"Sam"_s;
    host.s.MaxCommentsPerCollaboratee = 2;
    make(u"mine"_s);
    const int theirs = make(u"theirs"_s);
    // as another pupil's record would bring it
    ideas.updateIdea(theirs, [](map::Idea &i) { i.frame.owner = u"Alex"_s; });
    make(u"mine too"_s);
    QSignalSpy notices(&document, &edit::MapDocument::redNotice);
    document.createIdea({10, 10});
    EXPECT_EQ(signalTexts(notices),
              QStringList({u"You are only allowed to make 2 ideas each when you are sharing a concept map."_s}));
    EXPECT_EQ(ideas.numideas(), 3);
    // own new ideas are in italics; other pupils' ideas are locked
    EXPECT_TRUE(ideas.idea(1)->frame.italic());
    EXPECT_FALSE(document.mayEditIdea(tag(theirs)));
    host.a.userName = u"Teacher"_s;
    EXPECT_TRUE(document.mayEditIdea(tag(theirs)));
}

TEST_F(IdeaEdits, KeptOnThePageAndWritten)
{
    host.page = {400, 300};
    const QString edge = tag(make(u"edge"_s));
    document.moveIdea(edge, {-10, -3});
    EXPECT_EQ(ideas.find(edge)->rect().topLeft(), QPointF(0, 0));
    EXPECT_TRUE(written(edge));
    document.moveIdea(edge, {390, 295});
    EXPECT_EQ(ideas.find(edge)->rect().bottomRight(), QPointF(400, 300));
    EXPECT_TRUE(written(edge));
    // a box wider than the page: its right edge on the page's right edge
    host.page = {40, 300};
    document.moveIdea(edge, {5, 5});
    EXPECT_EQ(ideas.find(edge)->rect().right(), 40);
    EXPECT_LT(ideas.find(edge)->left, 0);

    // a box that grew past the right edge as it was typed ends at the edge
    host.page = {400, 300};
    const QString typed = tag(make(u"a rather long idea"_s, 380, 100));
    EXPECT_EQ(ideas.find(typed)->rect().right(), 400);
    EXPECT_TRUE(written(typed));
}

// The page narrows (the writing window opens beside it) and widens again:
// the ideas keep their places as shares of the page, come back exactly
// where they were, and no record changes; one typed on the narrow page
// stands at the same share of the wide one, and so do its links.
TEST_F(IdeaEdits, IdeasKeepTheirSharesOfAPageThatChangesSize)
{
    struct Case {
        QSize wide;
        QSize narrow;
        QPointF centre;
        QPointF squeezed;
    };
    const Case cases[] = {
        {{1200, 600}, {600, 600}, {600, 300}, {300, 300}},
        {{1000, 700}, {500, 700}, {733, 411}, {366.5, 411}},
        {{1280, 724}, {1280, 400}, {640, 362}, {640, 200}},
        {{1279, 701}, {640, 701}, {1000, 650}, {1000 * 640.0 / 1279, 650}},
        // the half window beside a browser is shorter too
        {{1280, 724}, {640, 692}, {640, 406}, {320, 406 * 692.0 / 724}},
    };
    for (const Case &c : cases) {
        testsupport::FakeCopy one;
        one.host.s.FurthestDist2LinkNewNode2SQ = 0;
        one.host.page = c.wide;
        const QString sun = one.tagOf(testsupport::typeIdea(one.document, c.centre, u"sun"_s));
        const QRectF box = one.ideas.find(sun)->rect();
        const QPointF placed = box.center();
        const std::optional<QByteArray> record = one.records.folderRecord(sun);
        ASSERT_TRUE(record);

        one.host.page = c.narrow;
        one.document.fitIdeasToPage(c.wide, c.narrow);
        EXPECT_NEAR(one.ideas.find(sun)->rect().center().x(), placed.x() * c.narrow.width() / c.wide.width(), 1e-9);
        EXPECT_NEAR(one.ideas.find(sun)->rect().center().y(), placed.y() * c.narrow.height() / c.wide.height(), 1e-9);
        EXPECT_EQ(one.ideas.find(sun)->rect().size(), box.size()) << "the box keeps its size";
        EXPECT_NEAR(one.ideas.find(sun)->rect().center().x(), c.squeezed.x(), 1);
        EXPECT_NEAR(one.ideas.find(sun)->rect().center().y(), c.squeezed.y(), 1);

        // a new idea at the narrow page's centre, linked to the first
        one.host.s.FurthestDist2LinkNewNode2SQ = 4000000;
        const QString moon =
            one.tagOf(testsupport::typeIdea(one.document, {c.narrow.width() / 2.0, c.narrow.height() / 2.0}, u"moon"_s));
        ASSERT_EQ(one.links.numlinks(), 1);

        // an idea moved on the narrow page stands where it was moved to,
        // not where it stood before
        one.host.s.FurthestDist2LinkNewNode2SQ = 0;
        const QString star = one.tagOf(testsupport::typeIdea(one.document, {c.narrow.width() / 4.0, 40}, u"star"_s));
        one.host.page = c.wide;
        one.document.fitIdeasToPage(c.narrow, c.wide);
        one.host.page = c.narrow;
        one.document.fitIdeasToPage(c.wide, c.narrow);
        one.document.dragIdeas(star, {10, 5}, false);
        one.document.finishDrag(star, false, c.narrow);
        const QPointF moved = one.ideas.find(star)->rect().center();
        ASSERT_EQ(one.links.numlinks(), 1);

        one.host.page = c.wide;
        one.document.fitIdeasToPage(c.narrow, c.wide);
        // exactly (QPointF compares fuzzily): a box a hair above a half
        // pixel is drawn a whole pixel away
        EXPECT_EQ(one.ideas.find(sun)->rect().left(), box.left());
        EXPECT_EQ(one.ideas.find(sun)->rect().top(), box.top());
        EXPECT_EQ(one.records.folderRecord(sun), record) << "the record still says where it is";
        EXPECT_NEAR(one.ideas.find(star)->rect().center().x(), moved.x() * c.wide.width() / c.narrow.width(), 1e-9);
        EXPECT_NEAR(one.ideas.find(star)->rect().center().y(), moved.y() * c.wide.height() / c.narrow.height(), 1e-9);
        EXPECT_NEAR(one.ideas.find(moon)->rect().center().x(), c.wide.width() / 2.0, 1);
        EXPECT_NEAR(one.ideas.find(moon)->rect().center().y(), c.wide.height() / 2.0, 1);
        // the link runs between the two, whichever end is which
        const QLineF line = one.links.link(1)->line;
        EXPECT_EQ(QSet<QPoint>({line.p1().toPoint(), line.p2().toPoint()}),
                  QSet<QPoint>({one.ideas.ideaCentre(sun), one.ideas.ideaCentre(moon)}));

        // the same size again changes nothing
        one.document.fitIdeasToPage(c.wide, c.wide);
        EXPECT_NEAR(one.ideas.find(sun)->rect().center().x(), placed.x(), 1e-9);
    }
}

// A group moves while it is dragged, and is written only once it comes to
// rest on the page.
TEST_F(IdeaEdits, AMovedGroupComesToRestOnThePage)
{
    const QString a = tag(make(u"a"_s, 100, 100));
    const QString b = tag(make(u"b"_s, 300, 100));
    document.toggleSelected(a);
    document.toggleSelected(b);
    const std::optional<QByteArray> before = copy.records.folderRecord(a);
    document.dragIdeas(b, {-150, 0}, true);
    EXPECT_EQ(ideas.find(a)->left, 100 - 29 - 150);
    EXPECT_EQ(copy.records.folderRecord(a), before);
    document.finishDrag(b, true, {400, 300});
    EXPECT_EQ(ideas.find(a)->left, 0);
    EXPECT_EQ(ideas.find(b)->left, 300 - 29 - 150);
    EXPECT_TRUE(written(a));
    EXPECT_TRUE(written(b));
}

TEST_F(IdeaEdits, TextSizeStepsKeepTheCentre)
{
    const QString a = tag(make(u"small"_s, 100, 100));
    const QString b = tag(make(u"biggest"_s, 300, 200));
    document.changeIdeas({b}, [](map::IdeaFrame &f) { f.setIdeaFontSize(32); });
    const QPointF centreA = ideas.find(a)->rect().center();
    const QPointF centreB = ideas.find(b)->rect().center();
    document.resizeText(true);
    EXPECT_EQ(ideas.find(a)->frame.ideaFontSize(), 18);
    EXPECT_EQ(ideas.find(b)->frame.ideaFontSize(), 32);
    EXPECT_NEAR(ideas.find(a)->rect().center().x(), centreA.x(), 0.01);
    EXPECT_NEAR(ideas.find(a)->rect().center().y(), centreA.y(), 0.01);
    EXPECT_EQ(ideas.find(b)->rect().center(), centreB);
    EXPECT_TRUE(written(a));

    // only the selection when there is one; 13 points is not a step
    const QString c = tag(make(u"odd size"_s, 200, 300));
    document.changeIdeas({c}, [](map::IdeaFrame &f) { f.setIdeaFontSize(13); });
    document.toggleSelected(a);
    document.toggleSelected(c);
    ASSERT_EQ(editing.numsel(), 2);
    document.resizeText(false);
    EXPECT_EQ(ideas.find(a)->frame.ideaFontSize(), 14);
    EXPECT_EQ(ideas.find(b)->frame.ideaFontSize(), 32);
    EXPECT_EQ(ideas.find(c)->frame.ideaFontSize(), 13);
}

// The properties dialog's "Yes": one selected idea takes everything the
// dialog shows; several take its format alone and keep their own words.
TEST_F(IdeaEdits, PropertiesOfOneIdeaOrTheFormatOfSeveral)
{
    const QStringList tags = {tag(make(u"sun"_s, 100, 100)), tag(make(u"cloud"_s, 300, 100)),
                              tag(make(u"rain"_s, 500, 100))};
    document.setIdeaDetails(tags[1], u"cloud"_s, u"grey and wet"_s, u"/maps/weather.mlm"_s);
    map::IdeaFrame preview;
    preview.setText(u"never this"_s);
    preview.notes = u"nor this"_s;
    preview.backColour = 0x00FF00;
    preview.fontColour = 0x800080;
    preview.hasBorder = false;
    preview.setIdeaFontName(u"Courier New"_s);
    preview.setIdeaFontSize(24);

    document.selectAll();
    document.applyIdeaProperties(preview);
    for (const QString &t : tags) {
        const map::IdeaFrame &f = ideas.find(t)->frame;
        EXPECT_EQ(f.backColour, 0x00FF00);
        EXPECT_EQ(f.fontColour, 0x800080);
        EXPECT_FALSE(f.hasBorder);
        EXPECT_EQ(f.ideaFontName(), u"Courier New");
        EXPECT_EQ(f.ideaFontSize(), 24);
        EXPECT_EQ(f.height(), preview.height()) << "the box fits its new font";
        EXPECT_TRUE(written(t));
        // its outline fits the grown box
        EXPECT_EQ(editing.selected.value(t), f.selectionOutline());
    }
    EXPECT_EQ(ideas.find(tags[0])->frame.text(), u"sun");
    EXPECT_EQ(ideas.find(tags[1])->frame.notes, u"grey and wet");
    EXPECT_EQ(ideas.find(tags[1])->frame.linkedFile, u"/maps/weather.mlm");
    EXPECT_EQ(editing.numsel(), 3);

    // one idea: its words too, an emptied text kept as a blank
    document.setCurrent(tags[2], true);
    preview.setText(QString());
    preview.linkedFile = u"/home/pupil/rain.odt"_s;
    preview.fontColour = 0;
    document.applyIdeaProperties(preview);
    const map::IdeaFrame &rain = ideas.find(tags[2])->frame;
    EXPECT_EQ(rain.text(), u" ");
    EXPECT_EQ(rain.notes, u"nor this");
    EXPECT_EQ(rain.linkedFile, u"/home/pupil/rain.odt");
    EXPECT_EQ(rain.fontColour, 0);
    EXPECT_EQ(ideas.find(tags[0])->frame.fontColour, 0x800080);
    EXPECT_EQ(editing.numsel(), 1);
    EXPECT_EQ(editing.current, tags[2]);

    // nothing selected: nothing changes
    document.deselectAll();
    preview.backColour = 0xFF0000;
    document.applyIdeaProperties(preview);
    for (const QString &t : tags)
        EXPECT_EQ(ideas.find(t)->frame.backColour, 0x00FF00);
}

// A deleted idea's record leaves the folder, and the tidy-up counts it.
TEST_F(IdeaEdits, DeletingTakesTheRecordAndCounts)
{
    const int slot = make(u"dog"_s);
    const QString dog = tag(slot);
    ASSERT_TRUE(exists(dog + u".txt"_s));
    document.deleteIdea(dog);
    EXPECT_FALSE(exists(dog + u".txt"_s));
    EXPECT_EQ(ideas.deletions(), 1);
    EXPECT_TRUE(ideas.idea(slot)->tag.isEmpty());
    EXPECT_TRUE(document.pageRecords().isEmpty());
}

TEST_F(IdeaEdits, DeleteSelectedIdeas)
{
    make(u"a"_s);
    make(u"b"_s);
    make(u"c"_s);
    const QStringList tags = {tag(1), tag(2), tag(3)};
    document.toggleSelected(tags[0]);
    document.toggleSelected(tags[2]);
    EXPECT_EQ(editing.numsel(), 2);
    document.deleteSelectedIdeas();
    EXPECT_FALSE(ideas.inUse(1));
    EXPECT_TRUE(ideas.inUse(2));
    EXPECT_FALSE(ideas.inUse(3));
    EXPECT_EQ(ideas.numideas(), 2);
    EXPECT_EQ(editing.numsel(), 0);
    EXPECT_TRUE(editing.current.isEmpty());
    EXPECT_EQ(ideas.deletions(), 2);
    EXPECT_EQ(QDir(host.working.path).entryList({u"n*.txt"_s}, QDir::Files), QStringList({tags[1] + u".txt"_s}));
}

// ---- typing --------------------------------------------------------------

class Typing : public MapEdits {};

TEST_F(Typing, CommittingGivesANameAndTheText)
{
    const int slot = make(u"volcano"_s);
    const map::Idea &i = *ideas.idea(slot);
    EXPECT_EQ(i.frame.text(), u"volcano");
    EXPECT_TRUE(QRegularExpression(u"^n[1-9][0-9]{0,8}$"_s).match(i.tag).hasMatch()) << i.tag.toStdString();
    EXPECT_LE(i.tag.mid(1).toLongLong(), 100000000);
    EXPECT_FALSE(i.frame.italic());
    EXPECT_FALSE(editing.isSelected(i.tag));
    EXPECT_EQ(editing.numsel(), 0);
    EXPECT_FALSE(editing.typing.open);
    // made centred with the empty box's size; the text then widens it to the right
    EXPECT_EQ(i.left, 100 - 58 / 2);
    EXPECT_EQ(ideas.ideaCentre(slot).y(), 100);
    EXPECT_TRUE(written(i.tag));
}

TEST_F(Typing, AnIdeaHasNoRecordUntilItsFirstTextIsCommitted)
{
    document.createIdea({100, 100});
    const QString typed = editing.typing.tag;
    EXPECT_TRUE(editing.typingNew(typed));
    EXPECT_TRUE(editing.isSelected(typed));
    EXPECT_EQ(editing.current, typed);
    EXPECT_TRUE(document.pageRecords().isEmpty());

    // an empty first text removes it, and nothing is written or counted
    EXPECT_FALSE(document.emptyTextLosesMore(QString()));
    document.commitTyping(QString());
    EXPECT_FALSE(ideas.inUse(1));
    EXPECT_EQ(ideas.numideas(), 0);
    EXPECT_EQ(ideas.deletions(), 0);
    EXPECT_TRUE(document.pageRecords().isEmpty());
    EXPECT_TRUE(QDir(host.working.path).isEmpty());
}

// Emptying an idea that holds notes or a sound loses more than its text:
// the document says so, and keeps it with a blank or deletes it as told.
TEST_F(Typing, EmptiedIdeaWithMoreThanItsText)
{
    const int slot = make(u"cat"_s);
    const QString cat = tag(slot);
    document.changeIdeas({cat}, [](map::IdeaFrame &f) { f.notes = u"they purr"_s; });
    document.editIdeaText(cat);
    EXPECT_FALSE(document.emptyTextLosesMore(u"cats"_s));
    EXPECT_TRUE(document.emptyTextLosesMore(QString()));
    document.commitTyping(QString(), edit::EmptyText::KeepBlank);
    EXPECT_EQ(ideas.idea(slot)->frame.text(), u" ");
    EXPECT_TRUE(ideas.inUse(slot));
    EXPECT_TRUE(written(cat));

    // a sound note counts as well
    document.changeIdeas({cat}, [](map::IdeaFrame &f) { f.notes.clear(); });
    document.editIdeaText(cat);
    EXPECT_FALSE(document.emptyTextLosesMore(QString()));
    touch(cat + u".wav"_s);
    EXPECT_TRUE(document.emptyTextLosesMore(QString()));
    document.commitTyping(QString(), edit::EmptyText::Delete);
    EXPECT_FALSE(ideas.inUse(slot));
    EXPECT_FALSE(exists(cat + u".txt"_s));
    EXPECT_FALSE(exists(cat + u".wav"_s));
}

TEST_F(Typing, DeletingTheIdeaBeingTypedClosesTheBox)
{
    const int slot = make(u"gone"_s);
    const QString gone = tag(slot);
    document.editIdeaText(gone);
    ASSERT_TRUE(editing.typing.open);
    document.deleteIdea(gone);
    EXPECT_FALSE(editing.typing.open);
    EXPECT_TRUE(editing.current.isEmpty());
    EXPECT_EQ(editing.numsel(), 0);
    EXPECT_FALSE(editing.isSelected(gone));
    // a commit afterwards writes nothing into the free slot
    document.commitTyping(u"gone too"_s);
    EXPECT_TRUE(ideas.idea(slot)->frame.text().isEmpty());
    EXPECT_TRUE(document.pageRecords().isEmpty());
    EXPECT_FALSE(exists(gone + u".txt"_s));
}

// ---- the selection -------------------------------------------------------

class Selecting : public MapEdits {};

TEST_F(Selecting, SelectAllSkipsOtherPupilsIdeas)
{
    make(u"a"_s);
    make(u"b"_s);
    ideas.updateIdea(2, [](map::Idea &i) { i.frame.owner = u"Alex"_s; });
    host.a.sharedMode = true;
    host.a.userName = u"Sam"_s;
    document.selectAll();
    EXPECT_EQ(editing.numsel(), 1);
    EXPECT_TRUE(editing.isSelected(tag(1)));
    EXPECT_FALSE(editing.isSelected(tag(2)));
    // in a shared map without multiple selection Ctrl+A leaves things be
    host.s.AllowMultiSelectInCollabMode = false;
    document.selectAll();
    EXPECT_EQ(editing.numsel(), 1);
    EXPECT_TRUE(editing.isSelected(tag(1)));
    document.deselectAll();
    document.selectAll();
    EXPECT_EQ(editing.numsel(), 0);
}

TEST_F(Selecting, SelectionCountFollowsEveryWay)
{
    const QString a = tag(make(u"a"_s, 100, 100));
    const QString b = tag(make(u"b"_s, 300, 100));
    make(u"c"_s, 100, 300);
    document.selectInRect(QRectF(50, 50, 300, 100));
    EXPECT_EQ(editing.numsel(), 2);
    document.toggleSelected(a);
    EXPECT_EQ(editing.numsel(), 1);
    document.deleteIdea(b);
    EXPECT_EQ(editing.numsel(), 0);
    document.selectAll();
    EXPECT_EQ(editing.numsel(), 2);
}

// The outline is sized to the box when the idea is selected: a selected box
// that grows keeps its old outline until it is selected again.
TEST_F(Selecting, OutlineIsKeptAsSizedWhenSelected)
{
    const QString cat = tag(make(u"cat"_s));
    const map::IdeaFrame &box = ideas.find(cat)->frame;
    const auto fitted = [&] { return QRectF(2, 2, box.width() - 3, box.height() - 3); };
    document.toggleSelected(cat);
    const QRectF before = fitted();
    EXPECT_EQ(editing.selected.value(cat), before);

    document.changeIdeas({cat}, [](map::IdeaFrame &f) { f.setText(u"a much longer idea than before"_s); });
    ASSERT_NE(fitted(), before);
    EXPECT_EQ(editing.selected.value(cat), before);
    document.toggleSelected(cat);
    document.toggleSelected(cat);
    EXPECT_EQ(editing.selected.value(cat), fitted());

    // a text-size step fits it again at once
    document.resizeText(true);
    EXPECT_EQ(editing.selected.value(cat), fitted());
}

// ---- links ---------------------------------------------------------------

class LinkEdits : public MapEdits {};

TEST_F(LinkEdits, ANewLinksNameEndsAndLook)
{
    const QString a = tag(make(u"idea"_s, 100, 100));
    const QString b = tag(make(u"idea"_s, 300, 200));
    document.addLink(QString(), b);
    EXPECT_EQ(links.numlinks(), 0);
    document.addLink(a, b);
    ASSERT_EQ(links.numlinks(), 1);
    const map::Link *l = links.link(1);
    EXPECT_EQ(l->line, QLineF(centre(a), centre(b)));
    EXPECT_TRUE(QRegularExpression(u"^c[1-9][0-9]*$"_s).match(l->name).hasMatch()) << l->name.toStdString();
    EXPECT_EQ(l->end1, a);
    EXPECT_EQ(l->end2, b);
    EXPECT_EQ(l->colour, host.s.defaultLineColour);
    EXPECT_EQ(l->arrowState, u"1");
    EXPECT_TRUE(links.linked(a, b));
    EXPECT_TRUE(links.linked(b, a));
    EXPECT_EQ(links.countLinksOf(a), 1);
    const std::optional<storage::LinkRecord> record = linkRecord(l->name);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->end1, a);
    EXPECT_EQ(record->end2, b);
    // links follow their ideas
    document.moveIdea(a, {10, 10});
    EXPECT_EQ(links.link(1)->line.p1(), centre(a));
}

TEST_F(LinkEdits, LinkLimitAndFreedSlots)
{
    const QString a = tag(make(u"idea"_s, 100, 100));
    const QString b = tag(make(u"idea"_s, 300, 100));
    const QString c = tag(make(u"idea"_s, 200, 300));
    // the idea limit is the link limit too
    host.s.maxNumIdeas = 2;
    QSignalSpy notices(&document, &edit::MapDocument::redNotice);
    document.addLink(a, b);
    document.addLink(b, c);
    document.addLink(c, a);
    EXPECT_EQ(signalTexts(notices), QStringList({u"You are only allowed to make 2 links per concept map."_s}));
    EXPECT_FALSE(links.linked(c, a));
    document.deleteLink(linkName(1));
    document.addLink(c, a);
    EXPECT_EQ(links.numlinks(), 2);
    EXPECT_TRUE(links.link(1)->joins(c, a));
    EXPECT_TRUE(linkRecord(linkName(1)));
}

TEST_F(LinkEdits, SharingLimitCountsThePupilsOwnLinks)
{
    const QString a = tag(make(u"idea"_s, 100, 100));
    const QString b = tag(make(u"idea"_s, 300, 100));
    const QString c = tag(make(u"idea"_s, 200, 300));
    host.a.sharedMode = true;
    host.a.userName = u"Sam"_s;
    host.s.MaxCommentsPerCollaboratee = 1;
    document.addLink(a, b);
    QSignalSpy notices(&document, &edit::MapDocument::redNotice);
    document.addLink(b, c);
    EXPECT_EQ(signalTexts(notices),
              QStringList({u"You are only allowed to make 1 lines each when you are sharing a concept map."_s}));
    EXPECT_EQ(linksInUse(), 1);
    EXPECT_TRUE(document.mayEditLink(linkName(1)));
    host.a.userName = u"Alex"_s;
    EXPECT_FALSE(document.mayEditLink(linkName(1)));
    document.addLink(b, c);
    EXPECT_EQ(linksInUse(), 2);
    host.a.userName = u"TEACHER"_s;
    EXPECT_TRUE(document.mayEditLink(linkName(1)));
}

// The selected link's end handle dropped on another idea re-ends the link
// there; it is written once the handle is let go.
TEST_F(LinkEdits, AnEndHandleDroppedOnAnotherIdea)
{
    const QString a = tag(make(u"idea"_s, 100, 100));
    const QString b = tag(make(u"idea"_s, 300, 100));
    const QString c = tag(make(u"idea"_s, 100, 300));
    document.addLink(a, b);
    const QString name = linkName(1);
    document.selectLink(name);
    EXPECT_EQ(editing.selectedLink, name);
    EXPECT_EQ(editing.handles, links.handleCentres(name));

    // handle 1 dropped on c: end 1 is c now, and both ends snap to centres
    const QPointF dropped = centre(c) + QPointF(3, 2);
    document.dragLinkEnd(1, dropped);
    EXPECT_EQ(links.link(1)->end1, c);
    EXPECT_EQ(links.link(1)->line.p1(), dropped);
    EXPECT_EQ(linkRecord(name).value().end1, a);
    document.finishLinkEndDrag();
    EXPECT_EQ(links.link(1)->line, QLineF(centre(c), centre(b)));
    EXPECT_EQ(linkRecord(name).value().end1, c);
    EXPECT_EQ(editing.handles, links.handleCentres(name));

    // not onto an idea already linked to the other end, nor onto the other end
    document.addLink(a, b);
    document.selectLink(name);
    for (const QString &onto : {a, b}) {
        document.dragLinkEnd(1, centre(onto));
        EXPECT_EQ(links.link(1)->end1, c) << onto.toStdString();
    }
    document.finishLinkEndDrag();
    EXPECT_EQ(linkRecord(name).value().end1, c);
}

TEST_F(LinkEdits, KeyACyclesOnlyWhenSelectable)
{
    const QString a = tag(make(u"idea"_s, 100, 100));
    const QString b = tag(make(u"idea"_s, 300, 100));
    document.addLink(a, b);
    const QString name = linkName(1);
    EXPECT_FALSE(document.toggleArrowhead()) << "no link selected";
    document.selectLink(name);
    QStringList states;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(document.toggleArrowhead());
        states << links.link(1)->arrowState;
    }
    EXPECT_EQ(states, QStringList({u"2"_s, u"0"_s, u"1"_s}));
    host.s.ArrowHeadsVisible = u"always"_s;
    EXPECT_FALSE(document.toggleArrowhead());
    EXPECT_EQ(links.link(1)->arrowState, u"1");

    // a new setting gives every link the arrowhead a new link gets
    host.s.ArrowHeadsVisible = u"selectable (off)"_s;
    document.resetArrowheads();
    EXPECT_EQ(links.link(1)->arrowState, u"0");
    EXPECT_EQ(linkRecord(name).value().arrowState, u"0");
}

TEST_F(LinkEdits, DeletingLinksAndTheirRecords)
{
    const QString a = tag(make(u"idea"_s, 100, 100));
    const QString b = tag(make(u"idea"_s, 300, 100));
    const int c = make(u"idea"_s, 200, 300);
    document.addLink(a, b);
    document.addLink(b, tag(c));
    const QString record = linkName(1);
    document.selectLink(record);
    document.deleteLink(record);
    EXPECT_FALSE(exists(record + u".txt"_s));
    EXPECT_TRUE(exists(linkName(2) + u".txt"_s));
    EXPECT_TRUE(editing.selectedLink.isEmpty());
    EXPECT_EQ(links.deletions(), 1);
    EXPECT_TRUE(links.link(1)->name.isEmpty());
    EXPECT_EQ(links.numlinks(), 2);
    // an idea's links go with it, also the selected one
    const QString second = linkName(2);
    document.selectLink(second);
    document.deleteIdea(tag(c));
    EXPECT_EQ(linksInUse(), 0);
    EXPECT_FALSE(exists(second + u".txt"_s));
    EXPECT_TRUE(editing.selectedLink.isEmpty());
    EXPECT_EQ(document.deletions(), 3);
    // and deleted links stay gone when every link is drawn again
    document.redrawAllLinks();
    document.resizeText(true);
    EXPECT_EQ(linksInUse(), 0);
    EXPECT_EQ(links.linkAtPoint(centre(a)), 0);
}

// ---- automatic links -----------------------------------------------------

struct AutoCase {
    double secondX; // the new idea's centre, across from the first at 100
    bool linked;
};

void PrintTo(const AutoCase &c, std::ostream *os)
{
    *os << "at " << c.secondX;
}

class NewIdeaAutoLink : public MapEdits, public testing::WithParamInterface<AutoCase> {};

TEST_P(NewIdeaAutoLink, OnlyStrictlyWithinTheBound)
{
    host.s.FurthestDist2LinkNewNode2SQ = 22500;
    make(u"idea"_s, 100, 100);
    make(u"idea"_s, GetParam().secondX, 100);
    EXPECT_EQ(linksInUse(), GetParam().linked ? 1 : 0);
}

// 150 pixels apart is 22500 squared: not strictly less, so no link.
INSTANTIATE_TEST_SUITE_P(Distances, NewIdeaAutoLink,
                         testing::Values(AutoCase{249, true}, AutoCase{250, false}, AutoCase{400, false}));

class AutoLinks : public MapEdits {};

TEST_F(AutoLinks, TiesFreedSlotsAndTheStopSetting)
{
    host.s.FurthestDist2LinkNewNode2SQ = 22500;
    const QString left = tag(make(u"idea"_s, 100, 100));
    host.s.FurthestDist2LinkNewNode2SQ = 0;
    const QString right = tag(make(u"idea"_s, 300, 100));
    host.s.FurthestDist2LinkNewNode2SQ = 22500;
    // equally far from both: the lower slot wins
    const QString middle = tag(make(u"idea"_s, 200, 100));
    EXPECT_TRUE(links.linked(middle, left));
    EXPECT_FALSE(links.linked(middle, right));

    // the nearest is a freed slot (it keeps its place but has no name): no
    // link. New ideas reuse freed slots from the top down, so free two.
    const int below = make(u"idea"_s, 200, 130);
    make(u"idea"_s, 600, 400);
    document.deleteIdea(middle);
    document.deleteIdea(tag(below));
    const int fresh = make(u"idea"_s, 200, 105);
    EXPECT_EQ(fresh, below);
    EXPECT_EQ(links.countLinksOf(tag(fresh)), 0);

    // more ideas than stopAutoConnectingAfter: no automatic links, although
    // left is near enough
    host.s.stopAutoConnectingAfter = 4;
    const QString late = tag(make(u"idea"_s, 120, 200));
    EXPECT_EQ(ideas.numideas(), 5);
    EXPECT_EQ(links.countLinksOf(late), 0);
    // nor are dragged ideas linked or handed on
    dragCentreTo(late, 100, 120);
    EXPECT_EQ(links.countLinksOf(late), 0);
    host.s.stopAutoConnectingAfter = 5;
    dragCentreTo(late, 100, 121);
    EXPECT_TRUE(links.linked(late, left));
}

TEST_F(AutoLinks, DraggedIdeaLinksAndHandsOn)
{
    const QString a = tag(make(u"idea"_s, 100, 100));
    const QString b = tag(make(u"idea"_s, 400, 100));
    const QString dragged = tag(make(u"idea"_s, 250, 300));
    // nothing within 80 pixels: nothing happens
    dragCentreTo(dragged, 250, 250);
    EXPECT_EQ(links.countLinksOf(dragged), 0);
    // within 80 of a: linked to it
    dragCentreTo(dragged, 160, 140);
    EXPECT_TRUE(links.linked(dragged, a));
    // closer to b now: the far end moves to b, the link keeps its name
    const QString name = linkName(1);
    dragCentreTo(dragged, 350, 120);
    EXPECT_TRUE(links.linked(dragged, b));
    EXPECT_FALSE(links.linked(dragged, a));
    EXPECT_EQ(linkName(1), name);
    EXPECT_EQ(links.link(1)->end1, dragged);
    EXPECT_EQ(linkRecord(name).value().end2, b);

    // with two links nothing moves
    document.addLink(a, dragged);
    dragCentreTo(dragged, 110, 110);
    EXPECT_TRUE(links.linked(dragged, b));

    // -1 switches it off
    host.s.dontMoveLinkUnlessCloserThanSQ = -1;
    const QString lone = tag(make(u"idea"_s, 600, 400));
    dragCentreTo(lone, 409, 108);
    EXPECT_EQ(links.countLinksOf(lone), 0);
}

// ---- the owner rule ------------------------------------------------------

// Alex's two ideas and the link between them, and an idea of Sam's.
struct SharedMap {
    QString alexIdea;
    QString alexsOther;
    QString alexLink;
    QString samIdea;
};

struct OwnerCase {
    const char *what;
    std::function<void(edit::MapDocument &, testsupport::FakeHost &, const SharedMap &)> edit;
};

void PrintTo(const OwnerCase &c, std::ostream *os)
{
    *os << c.what;
}

class OwnerRule : public MapEdits, public testing::WithParamInterface<OwnerCase>
{
protected:
    // Alex's ideas and link as the page and the folder hold them.
    QList<std::optional<QByteArray>> alexsWork(const SharedMap &m) const
    {
        return {document.ideaBytes(m.alexIdea),        copy.records.folderRecord(m.alexIdea),
                document.ideaBytes(m.alexsOther),      copy.records.folderRecord(m.alexsOther),
                document.lineBytes(m.alexLink),        copy.records.folderRecord(m.alexLink)};
    }
};

// In a shared map a pupil's edits leave other pupils' ideas and links as
// they were; the teacher's same edit changes them.
TEST_P(OwnerRule, AnotherPupilsWorkStaysAsItWas)
{
    host.a.sharedMode = true;
    host.a.userName = u"Alex"_s;
    SharedMap m;
    m.alexIdea = tag(make(u"Alex's"_s, 100, 100));
    m.alexsOther = tag(make(u"also Alex's"_s, 300, 100));
    document.addLink(m.alexIdea, m.alexsOther);
    m.alexLink = linkName(1);
    host.a.userName = u"Sam"_s;
    m.samIdea = tag(make(u"Sam's"_s, 200, 400));
    const QList<std::optional<QByteArray>> before = alexsWork(m);

    GetParam().edit(document, host, m);
    EXPECT_EQ(alexsWork(m), before);
    EXPECT_NE(ideas.find(m.alexIdea), nullptr);
    EXPECT_NE(links.find(m.alexLink), nullptr);

    host.a.userName = u"Teacher"_s;
    GetParam().edit(document, host, m);
    EXPECT_NE(alexsWork(m), before) << "the edit changes nothing even for the teacher";
}

INSTANTIATE_TEST_SUITE_P(
    Edits, OwnerRule,
    testing::Values(
        OwnerCase{"Move", [](edit::MapDocument &d, auto &, const SharedMap &m) { d.moveIdea(m.alexIdea, {150, 200}); }},
        OwnerCase{"Drag",
                  [](edit::MapDocument &d, auto &, const SharedMap &m) {
                      d.setCurrent(m.alexIdea);
                      d.dragIdeas(m.alexIdea, {40, 60}, false);
                      d.finishDrag(m.alexIdea, false, {800, 600});
                  }},
        OwnerCase{"Look",
                  [](edit::MapDocument &d, auto &, const SharedMap &m) {
                      d.changeIdeas({m.alexIdea}, [](map::IdeaFrame &f) { f.backColour = 0x00FF00; });
                  }},
        OwnerCase{"TextSize", [](edit::MapDocument &d, auto &, const SharedMap &) { d.resizeText(true); }},
        OwnerCase{"DeleteIdea", [](edit::MapDocument &d, auto &, const SharedMap &m) { d.deleteIdea(m.alexIdea); }},
        OwnerCase{"SelectAllAndDelete",
                  [](edit::MapDocument &d, auto &, const SharedMap &) {
                      d.selectAll();
                      d.deleteSelectedIdeas();
                  }},
        OwnerCase{"LinkColour",
                  [](edit::MapDocument &d, auto &, const SharedMap &m) { d.recolourLink(m.alexLink, 0x00FF00); }},
        OwnerCase{"Arrowhead", [](edit::MapDocument &d, auto &, const SharedMap &m) { d.setArrowState(m.alexLink, 2); }},
        OwnerCase{"KeyA",
                  [](edit::MapDocument &d, auto &, const SharedMap &m) {
                      d.selectLink(m.alexLink);
                      d.toggleArrowhead();
                  }},
        OwnerCase{"ArrowheadSetting",
                  [](edit::MapDocument &d, testsupport::FakeHost &host, const SharedMap &) {
                      host.s.ArrowHeadsVisible = u"never"_s;
                      d.resetArrowheads();
                  }},
        OwnerCase{"LinkEnd",
                  [](edit::MapDocument &d, auto &, const SharedMap &m) {
                      d.selectLink(m.alexLink);
                      d.dragLinkEnd(1, d.ideas().ideaCentre(m.samIdea));
                      d.finishLinkEndDrag();
                  }},
        OwnerCase{"DeleteLink", [](edit::MapDocument &d, auto &, const SharedMap &m) { d.deleteLink(m.alexLink); }},
        OwnerCase{"Format",
                  [](edit::MapDocument &d, auto &, const SharedMap &m) {
                      map::IdeaFrame preview;
                      preview.setIdeaFontSize(28);
                      d.formatIdeas({m.alexIdea}, preview);
                  }},
        OwnerCase{"QuickStyle",
                  [](edit::MapDocument &d, auto &, const SharedMap &m) { d.styleIdeas({m.alexIdea}, 255, 0, false); }},
        OwnerCase{"Notes",
                  [](edit::MapDocument &d, auto &, const SharedMap &m) {
                      d.setIdeaDetails(m.alexIdea, u"Alex's"_s, u"mine now"_s, QString());
                  }},
        OwnerCase{"Properties",
                  [](edit::MapDocument &d, auto &, const SharedMap &m) {
                      d.setCurrent(m.alexIdea, true);
                      map::IdeaFrame preview;
                      preview.backColour = 0x00FF00;
                      d.applyIdeaProperties(preview);
                  }}),
    [](const testing::TestParamInfo<OwnerCase> &param) { return std::string(param.param.what); });

} // namespace
