// Undo and redo: each gesture of a pupil's is one step; taking it back and
// doing it again leaves the page and the working folder's records exactly
// as they were, and never takes back another pupil's work.
#include "app/program.h"

#include "common/paths.h"
#include "common/textfile.h"
#include "platform/fonts.h"
#include "tests/support/fakehost.h"
#include "tests/support/mapcontents.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One pupil's copy, with its working folder (its own, or a shared one).
struct Copy : testsupport::PolledCopy {
    explicit Copy(const QString &folder, const QString &name = QString()) : PolledCopy(folder)
    {
        platform::installFontSubstitutions();
        host.a.userName = name;
        if (!folder.isEmpty()) {
            host.a.sharedMode = true;
            // a shared folder is never the copy's local data folder
            host.working.localDataFolder = own.path();
            // every pupil's copy draws names of its own
            host.rng.seed(static_cast<quint32>(qHash(name)));
            EXPECT_TRUE(common::writeTextFileLines(
                common::joinPath(folder, storage::sharedMarkerFile()),
                {u"This file is just here to tell mindloom this is a shared mindloom folder."_s}));
        }
    }
    int type(QPointF at, const QString &text) { return testsupport::typeIdea(document, at, text); }
    // One gesture, as the page makes one of a press and its release.
    void step(const std::function<void()> &gesture)
    {
        document.beginStep();
        gesture();
        document.endStep();
    }
    int slotOf(const QString &text) { return testsupport::slotOfText(ideas, text); }
    QString tagOf(const QString &text) { return ideas.idea(slotOf(text))->tag; }
    // The name of the link between the ideas of these texts.
    QString linkBetween(const QString &a, const QString &b)
    {
        for (int slot = 1; slot <= links.numlinks(); ++slot) {
            const map::Link *l = links.link(slot);
            if (l && !l->name.isEmpty() && l->joins(tagOf(a), tagOf(b)))
                return l->name;
        }
        return {};
    }
};

// Everything a step may change: the folder's files, byte for byte, and the
// page's records as the page would write them.
struct MapState {
    QMap<QString, QByteArray> folder;
    QMap<QString, QByteArray> page;
    bool operator==(const MapState &) const = default;
};

MapState stateOf(Copy &c)
{
    MapState state;
    const QDir folder(c.host.working.path);
    for (const QString &name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            state.folder.insert(name, file.readAll());
    }
    for (const auto &[name, bytes] : c.document.pageRecords())
        state.page.insert(name, bytes);
    return state;
}

void PrintTo(const MapState &state, std::ostream *os)
{
    *os << "folder " << state.folder.keys().join(u' ').toStdString() << "; page "
        << state.page.keys().join(u' ').toStdString();
}

struct EditCase {
    const char *what;
    std::function<void(Copy &)> edit;
    // Deletes records that are in the folder, which waits for a shared
    // folder that is away.
    bool deletes = false;
};

// Where the map's records are while the pupil edits and undoes.
enum class Folder { Writable, Unwritable, SharedAway };

class EveryEdit : public testing::TestWithParam<std::tuple<EditCase, Folder>> {};

// Three ideas, sun and cloud joined by their automatic link; sun has a picture.
void makeMap(Copy &c)
{
    c.host.s.FurthestDist2LinkNewNode2SQ = 200 * 200;
    c.type({150, 150}, u"sun"_s);
    c.type({300, 150}, u"cloud"_s);
    c.host.s.FurthestDist2LinkNewNode2SQ = 0;
    c.type({600, 450}, u"sea"_s);
    QFile picture(c.records.recordPath(c.ideas.idea(c.slotOf(u"sun"_s))->tag).chopped(4) + u".bmp"_s);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("BM a small picture");
}

// Undo and redo restore the page wherever the records are; where they can
// be written, the folder too, byte for byte.
TEST_P(EveryEdit, UndoGivesBackTheStateBeforeAndRedoTheStateAfter)
{
    const auto &[edit, where] = GetParam();
    if (where == Folder::SharedAway && edit.deletes)
        GTEST_SKIP() << "a deletion waits until the shared folder is back";
    QTemporaryDir root;
    const QString shared = root.filePath(u"shared"_s);
    ASSERT_TRUE(QDir().mkpath(shared));
    Copy c(where == Folder::SharedAway ? shared : QString(), where == Folder::SharedAway ? u"Ann"_s : QString());
    c.host.s.AllowMultiSelectInCollabMode = true;
    makeMap(c);
    if (where == Folder::Unwritable) {
        // a path under a regular file can never be a folder
        QFile file(root.filePath(u"file"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        c.host.working.path = root.filePath(u"file/data"_s);
    } else if (where == Folder::SharedAway) {
        ASSERT_TRUE(QDir().rename(shared, root.filePath(u"away"_s)));
    }
    const auto state = [&] {
        MapState now = stateOf(c);
        // only the page holds the map while its folder cannot be written
        if (where != Folder::Writable)
            now.folder.clear();
        return now;
    };
    c.document.clearHistory();
    const MapState before = state();
    c.step([&] { edit.edit(c); });
    const MapState after = state();
    ASSERT_NE(after, before) << edit.what << ": the edit changed nothing";
    ASSERT_EQ(c.document.undoStack().count(), 1) << edit.what;

    c.document.undo();
    EXPECT_EQ(state(), before) << edit.what;
    c.document.redo();
    EXPECT_EQ(state(), after) << edit.what;
    // and back once more, as a pupil trying things out does
    c.document.undo();
    EXPECT_EQ(state(), before) << edit.what;
    if (where == Folder::SharedAway) {
        // once the folder is back it holds what the page shows
        ASSERT_TRUE(QDir().rename(root.filePath(u"away"_s), shared));
        c.changePoll.poll();
        EXPECT_EQ(stateOf(c).page, before.page) << edit.what;
        EXPECT_FALSE(c.records.hasUnwritten()) << edit.what;
        MapState written = stateOf(c);
        written.folder.remove(u"mindloom.bin"_s);
        for (auto it = written.page.cbegin(); it != written.page.cend(); ++it)
            EXPECT_EQ(written.folder.value(it.key()), it.value()) << edit.what << " " << it.key().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EveryEdit,
    testing::Combine(testing::Values(
        EditCase{"a typed idea with its automatic link",
                 [](Copy &c) {
                     c.host.s.FurthestDist2LinkNewNode2SQ = 200 * 200;
                     c.type({650, 350}, u"fish"_s);
                 }},
        EditCase{"a committed new text",
                 [](Copy &c) { testsupport::retype(c.document, c.tagOf(u"sea"_s), u"ocean"_s); }},
        EditCase{"a drag of one idea",
                 [](Copy &c) {
                     c.document.dragIdeas(c.tagOf(u"sun"_s), {120, 200}, false);
                     c.document.finishDrag(c.tagOf(u"sun"_s), false, {800, 600});
                 }},
        EditCase{"a drag of a selection",
                 [](Copy &c) {
                     c.document.toggleSelected(c.tagOf(u"sun"_s));
                     c.document.toggleSelected(c.tagOf(u"sea"_s));
                     c.document.dragIdeas(c.tagOf(u"sun"_s), {40, 60}, true);
                     c.document.finishDrag(c.tagOf(u"sun"_s), true, {800, 600});
                 }},
        EditCase{"a text-size press", [](Copy &c) { c.document.resizeText(true); }},
        EditCase{"the properties of one idea",
                 [](Copy &c) {
                     c.document.setCurrent(c.tagOf(u"sea"_s), true);
                     map::IdeaFrame preview = c.ideas.idea(c.slotOf(u"sea"_s))->frame;
                     preview.notes = u"salty"_s;
                     preview.backColour = 0x00FF00;
                     preview.setIdeaFontSize(24);
                     c.document.applyIdeaProperties(preview);
                 }},
        EditCase{"a format for a selection",
                 [](Copy &c) {
                     c.document.toggleSelected(c.tagOf(u"sun"_s));
                     c.document.toggleSelected(c.tagOf(u"cloud"_s));
                     map::IdeaFrame preview;
                     preview.hasBorder = false;
                     preview.setIdeaFontSize(32);
                     c.document.applyIdeaProperties(preview);
                 }},
        EditCase{"a quick style", [](Copy &c) { c.document.styleIdeas({c.tagOf(u"cloud"_s)}, 255, 0xFFFFFF, true); }},
        EditCase{"a delete, with its link and picture",
                 [](Copy &c) {
                     c.document.toggleSelected(c.tagOf(u"sun"_s));
                     c.document.deleteSelectedIdeas();
                 },
                 true},
        EditCase{"a new link", [](Copy &c) {
                     c.document.addLink(c.tagOf(u"sea"_s), c.tagOf(u"cloud"_s));
                 }},
        EditCase{"a link's colour", [](Copy &c) { c.document.recolourLink(c.linkBetween(u"sun"_s, u"cloud"_s), 0x00FF00); }},
        EditCase{"a link's arrowhead",
                 [](Copy &c) { c.document.setArrowState(c.linkBetween(u"sun"_s, u"cloud"_s), 0); }},
        EditCase{"a re-ended link",
                 [](Copy &c) {
                     c.document.selectLink(c.linkBetween(u"sun"_s, u"cloud"_s));
                     // end 2 dragged from cloud onto sea
                     const map::Idea *sea = c.ideas.idea(c.slotOf(u"sea"_s));
                     c.document.dragLinkEnd(2, sea->rect().center());
                     c.document.finishLinkEndDrag();
                 }},
        EditCase{"a link handed on by a drag",
                 [](Copy &c) {
                     // cloud, with its one link to sun, dragged next to sea
                     // hands the link on to sea
                     c.host.s.dontMoveLinkUnlessCloserThanSQ = 100 * 100;
                     const QString cloud = c.tagOf(u"cloud"_s);
                     c.document.setCurrent(cloud);
                     c.document.dragIdeas(cloud, {250, 300}, false);
                     c.document.finishDrag(cloud, false, {800, 600});
                     ASSERT_FALSE(c.linkBetween(u"cloud"_s, u"sea"_s).isEmpty());
                 }},
        EditCase{"a deleted link", [](Copy &c) { c.document.deleteLink(c.linkBetween(u"sun"_s, u"cloud"_s)); },
                 true}),
                     testing::Values(Folder::Writable, Folder::Unwritable, Folder::SharedAway)));

// A deleted idea takes its record, picture and sound with it, and nothing
// else; an idea whose record cannot be deleted stays on the page.
TEST(Deleting, TakesTheIdeasFilesOrKeepsTheIdea)
{
    Copy c({});
    QDir folder(c.host.working.path);
    const auto touch = [&](const QString &name) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    };
    const int dog = c.type({100, 100}, u"dog"_s);
    const QString tag = c.ideas.idea(dog)->tag;
    touch(tag + u".bmp"_s);
    touch(tag + u".wav"_s);
    touch(u".txt"_s);
    c.document.deleteIdea(c.ideas.idea(dog)->tag);
    for (const QString &ending : {u".txt"_s, u".bmp"_s, u".wav"_s})
        EXPECT_FALSE(folder.exists(tag + ending)) << ending.toStdString();
    EXPECT_TRUE(folder.exists(u".txt"_s));
    EXPECT_EQ(c.ideas.deletions(), 1);

    const int cat = c.type({300, 300}, u"cat"_s);
    const QString catTag = c.ideas.idea(cat)->tag;
    // a folder where the record should be cannot be removed as a file
    ASSERT_TRUE(folder.remove(catTag + u".txt"_s));
    ASSERT_TRUE(QDir(folder).mkpath(catTag + u".txt/inside"_s));
    c.document.deleteIdea(c.ideas.idea(cat)->tag);
    EXPECT_TRUE(c.ideas.inUse(cat));
    EXPECT_EQ(c.ideas.deletions(), 1);
}

// The page colour the pupil chooses is a step of its own and makes the map
// count as changed; the colour a file or the settings give is no step.
TEST(UndoHistory, PageColour)
{
    Copy c({});
    edit::MapDocument &document = c.document;
    QSignalSpy shown(&document, &edit::MapDocument::pageColourChanged);
    document.showPageColour(0x00FFFF);
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(c.host.working.mapChanged);
    document.setPageColour(0xFF0000);
    EXPECT_TRUE(c.host.working.mapChanged);
    EXPECT_EQ(document.pageColour(), 0xFF0000);
    document.undo();
    EXPECT_EQ(document.pageColour(), 0x00FFFF);
    document.redo();
    EXPECT_EQ(document.pageColour(), 0xFF0000);
    ASSERT_EQ(shown.count(), 4);
    EXPECT_EQ(shown.at(2).at(0).value<map::Colour>(), 0x00FFFF);
}

// A new idea's name is taken when it is made, but it has no record until
// its text is committed: an emptied new idea deletes nothing, and a record
// of its name written meanwhile (somebody else's) is left alone.
TEST(NewIdeas, TheirNameWritesNothingUntilTheirTextIsCommitted)
{
    Copy c({});
    const QDir folder(c.host.working.path);
    const auto othersRecord = [&](const QString &tag) {
        QFile file(folder.filePath(tag + u".txt"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("somebody else's");
    };
    c.document.createIdea({200, 200});
    const QString first = c.document.editing().typing.tag;
    othersRecord(first);
    c.document.commitTyping(QString());
    EXPECT_TRUE(folder.exists(first + u".txt"_s));

    c.document.createIdea({400, 300});
    const QString second = c.document.editing().typing.tag;
    othersRecord(second);
    c.document.commitTyping(u"lava"_s);
    const int lava = c.slotOf(u"lava"_s);
    ASSERT_NE(lava, 0);
    EXPECT_NE(c.ideas.idea(lava)->tag, second);
    QFile kept(folder.filePath(second + u".txt"_s));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "somebody else's");
    EXPECT_TRUE(folder.exists(c.ideas.idea(lava)->tag + u".txt"_s));
}

TEST(UndoHistory, OneStepPerGestureNothingForGesturesThatChangeNothingAndBounded)
{
    Copy c({});
    // an edit outside any gesture is a step of its own
    c.type({100, 100}, u"a"_s);
    c.step([&] { c.type({300, 300}, u"b"_s); });
    c.step([&] { c.document.selectAll(); });
    EXPECT_EQ(c.document.undoStack().count(), 2);
    // nested gestures are one step
    c.step([&] {
        c.step([&] { c.type({500, 100}, u"c"_s); });
        c.type({500, 400}, u"d"_s);
    });
    EXPECT_EQ(c.document.undoStack().count(), 3);
    c.document.undo();
    EXPECT_EQ(c.slotOf(u"c"_s), 0);
    EXPECT_EQ(c.slotOf(u"d"_s), 0);
    EXPECT_NE(c.slotOf(u"b"_s), 0);
    // a new step drops what could have been done again
    c.step([&] { c.type({200, 500}, u"e"_s); });
    EXPECT_FALSE(c.document.canRedo());
    // an idea nudged on the page but not written is no step
    c.step([&] { c.document.dragIdeas(c.tagOf(u"b"_s), {1, 0}, false); });
    EXPECT_EQ(c.document.undoStack().count(), 3);
}

// The program's New: a new map starts a new history, and drops a step
// still open.
TEST(UndoHistory, ANewMapStartsANewHistory)
{
    QTemporaryDir programFolder;
    app::Program program(programFolder.path());
    platform::installFontSubstitutions();
    program.readSettingsFile();
    program.seedRandom();
    program.workingFolder().localDataFolder = programFolder.filePath(u"data"_s);
    program.workingFolder().path = program.workingFolder().localDataFolder;
    ASSERT_TRUE(QDir().mkpath(program.workingFolder().path));
    program.view().pageSize = {800, 600};
    edit::MapDocument &document = program.document();
    const auto slotOf = [&](const QString &text) { return testsupport::slotOfText(program.ideas(), text); };
    testsupport::typeIdea(document, {100, 100}, u"a"_s);
    ASSERT_TRUE(document.canUndo());

    document.beginStep();
    testsupport::typeIdea(document, {600, 300}, u"f"_s);
    program.newMap();
    document.endStep();
    EXPECT_FALSE(document.canUndo());
    document.commitTyping(QString());
    document.beginStep();
    testsupport::typeIdea(document, {100, 500}, u"g"_s);
    document.endStep();
    program.undo();
    EXPECT_EQ(slotOf(u"g"_s), 0);
    EXPECT_EQ(slotOf(u"a"_s), 0) << "a step of the old map came back";
}

// What another pupil changed while Ann's gesture was under way is read into
// Ann's page (here by the tidy-up that her deletions bring), but it is not
// Ann's: her undo leaves it as the other pupil left it.
TEST(SharedUndo, ChangesReadDuringAStepAreNotPartOfIt)
{
    QTemporaryDir shared;
    Copy ann(shared.path(), u"Ann"_s);
    Copy teacher(shared.path(), u"teacher"_s);
    for (Copy *c : {&ann, &teacher})
        c->host.s.FurthestDist2LinkNewNode2SQ = 0;
    ann.host.s.NumberOfDeletions2TidyAfter = 2;
    for (int i = 0; i < 3; ++i)
        ann.type({60.0 + 90 * i, 100}, u"idea %1"_s.arg(i));
    ann.type({400, 400}, u"moon"_s);
    teacher.changePoll.lookForNewNodeData();
    const int moon = teacher.slotOf(u"moon"_s);
    teacher.step([&] { testsupport::retype(teacher.document, teacher.tagOf(u"moon"_s), u"the Moon"_s); });
    const QString moonTag = teacher.ideas.idea(moon)->tag;
    const QByteArray teachers = *ann.records.folderRecord(moonTag);

    ann.step([&] {
        for (int i = 0; i < 3; ++i)
            ann.document.deleteIdea(ann.tagOf(u"idea %1"_s.arg(i)));
        ann.changePoll.tidyIfDue();
    });
    ASSERT_EQ(ann.slotOf(u"idea 0"_s), 0);
    ASSERT_NE(ann.slotOf(u"the Moon"_s), 0) << "the tidy-up read the teacher's change";
    ann.document.undo();
    EXPECT_NE(ann.slotOf(u"idea 2"_s), 0);
    EXPECT_EQ(*ann.records.folderRecord(moonTag), teachers);
    EXPECT_NE(ann.slotOf(u"the Moon"_s), 0);
}

// Two pupils on one shared map: Ann's undo takes back Ann's own steps, never
// what the teacher or another pupil did since.
TEST(SharedUndo, SomeoneElsesLaterChangeIsNeverTakenBack)
{
    QTemporaryDir shared;
    Copy ann(shared.path(), u"Ann"_s);
    Copy teacher(shared.path(), u"teacher"_s);
    ann.host.s.FurthestDist2LinkNewNode2SQ = 0;
    teacher.host.s.FurthestDist2LinkNewNode2SQ = 0;
    QSignalSpy notices(&ann.document, &edit::MapDocument::redNotice);

    ann.step([&] { ann.type({100, 100}, u"volcano"_s); });
    const int volcano = ann.slotOf(u"volcano"_s);
    ann.step([&] {
        ann.document.dragIdeas(ann.ideas.idea(volcano)->tag, {200, 100}, false);
        ann.document.finishDrag(ann.ideas.idea(volcano)->tag, false, {800, 600});
    });
    // the teacher reads it and changes its text
    teacher.changePoll.lookForNewNodeData();
    const int seen = teacher.slotOf(u"volcano"_s);
    ASSERT_NE(seen, 0);
    teacher.step([&] { testsupport::retype(teacher.document, teacher.ideas.idea(seen)->tag, u"Volcano!"_s); });
    const QByteArray teachers = *ann.records.folderRecord(teacher.ideas.idea(seen)->tag);

    // Ann's undo of her move would overwrite the teacher's text: skipped
    ann.document.undo();
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(*ann.records.folderRecord(teacher.ideas.idea(seen)->tag), teachers);

    // an idea that another pupil's link ends on is never taken away
    ann.step([&] { ann.type({500, 400}, u"ash"_s); });
    teacher.changePoll.lookForNewNodeData();
    teacher.step([&] {
        teacher.document.addLink(teacher.ideas.idea(teacher.slotOf(u"ash"_s))->tag, teacher.ideas.idea(seen)->tag);
    });
    ann.changePoll.lookForNewLineData();
    ann.document.undo();
    EXPECT_EQ(notices.count(), 2);
    EXPECT_NE(ann.slotOf(u"ash"_s), 0);
    EXPECT_TRUE(ann.records.folderRecord(ann.ideas.idea(ann.slotOf(u"ash"_s))->tag));
}

// While a shared folder is away, a step that would delete a record the folder
// holds waits: it stays in the history, and is undone once the folder is back.
// One whose records never reached the folder is undone at once.
TEST(SharedUndo, ADeletionWaitsForTheFolder)
{
    QTemporaryDir root;
    const QString shared = root.filePath(u"shared"_s);
    ASSERT_TRUE(QDir().mkpath(shared));
    Copy ann(shared, u"Ann"_s);
    ann.host.s.FurthestDist2LinkNewNode2SQ = 0;
    QSignalSpy notices(&ann.document, &edit::MapDocument::redNotice);
    ann.step([&] { ann.type({100, 100}, u"lava"_s); });
    ASSERT_TRUE(QDir().rename(shared, root.filePath(u"away"_s)));

    ann.step([&] { ann.type({300, 300}, u"ash"_s); });
    ann.document.undo();
    EXPECT_EQ(ann.slotOf(u"ash"_s), 0) << "never written: nothing to delete";
    ann.document.undo();
    EXPECT_NE(ann.slotOf(u"lava"_s), 0);
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.constLast().at(0).toString(), u"This cannot be undone until the shared folder is back.");
    EXPECT_TRUE(ann.document.canUndo());

    ASSERT_TRUE(QDir().rename(root.filePath(u"away"_s), shared));
    ann.changePoll.poll();
    ann.document.undo();
    EXPECT_EQ(ann.slotOf(u"lava"_s), 0);
    EXPECT_TRUE(QDir(shared).entryList({u"n*.txt"_s}, QDir::Files).isEmpty());
}

} // namespace
