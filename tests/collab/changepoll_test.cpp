#include "collab/changepoll.h"

#include "app/program.h"
#include "app/prompts.h"
#include "common/textfile.h"
#include "platform/fonts.h"
#include "storage/recordformat.h"
#include "storage/records.h"
#include "map/ideas.h"
#include "map/links.h"
#include "tests/support/fakehost.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Remembers the failures shown in "warn" mode.
class ShownReports : public app::Prompts
{
public:
    void infoBox(const QString &text) override { shown << text; }
    view::Answer askYesNo(const QString &) override { return view::Answer::Yes; }
    view::Answer askYesNoSafely(const QString &) override { return view::Answer::No; }
    view::Answer askOkCancel(const QString &) override { return view::Answer::Yes; }
    view::Answer askExit() override { return view::Answer::No; }
    view::Answer askSave() override { return view::Answer::No; }
    QString askPupilName(const QString &current) override { return current; }
    std::optional<QString> askTeacherPassword() override { return std::nullopt; }
    std::optional<SaveChoice> chooseSaveFile(const QString &, const QString &, bool) override { return std::nullopt; }
    std::optional<QString> chooseOpenFile(const QString &) override { return std::nullopt; }
    std::optional<QString> chooseSimpleFile(SimpleFileMode, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QStringList shown;
};

// The slot of an idea on the page with this text; 0 when none has it.
int slotWithText(const map::Ideas &ideas, const QString &text)
{
    for (int slot = 1; slot <= ideas.numideas(); ++slot) {
        if (ideas.inUse(slot) && ideas.idea(slot)->frame.text() == text)
            return slot;
    }
    return 0;
}

int visibleLinks(const map::Links &links)
{
    int n = 0;
    for (int slot = 1; slot <= links.numlinks(); ++slot)
        n += links.link(slot)->visible ? 1 : 0;
    return n;
}

// One pupil's copy of the map and its poll, working in the given folder.
struct Pupil : testsupport::PolledCopy {
    explicit Pupil(const QString &workingFolder, QSize pageSize = {800, 600}, quint32 seed = 42)
        : PolledCopy(workingFolder)
    {
        platform::installFontSubstitutions();
        host.page = pageSize;
        host.rng.seed(seed);
    }
    int type(QPointF at, const QString &text) { return testsupport::typeIdea(document, at, text); }
    void poll() { changePoll.poll(); }
    int ideaNamed(const QString &text) const { return slotWithText(ideas, text); }
    int linksInUse() const { return visibleLinks(links); }
};

// One pupil's whole copy of the program, for its map files and the failures
// it shows.
struct ProgramPupil {
    ProgramPupil(const QString &programFolder, const QString &workingFolder, QSize page = {800, 600})
        : program(programFolder)
    {
        platform::installFontSubstitutions();
        program.readSettingsFile();
        program.seedRandom();
        program.workingFolder().path = workingFolder;
        program.workingFolder().localDataFolder = program.settings().DataPath;
        program.view().pageSize = page;
        program.setPrompts(&reports);
    }
    int type(QPointF at, const QString &text)
    {
        return testsupport::typeIdea(program.document(), at, text);
    }
    void poll() { program.changePoll().poll(); }
    int ideaNamed(const QString &text) const { return slotWithText(program.ideas(), text); }
    int linksInUse() const { return visibleLinks(program.links()); }

    app::Program program;
    ShownReports reports;
};

// Moves a record's time on, as a later write would, whatever the file
// system's time resolution.
void writtenLater(const QString &path, int seconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
}

class TwoPupils : public testing::Test
{
protected:
    QString recordOf(Pupil &pupil, int slot) { return pupil.records.recordPath(pupil.ideas.idea(slot)->tag); }

    QTemporaryDir root;
    QString shared = root.filePath(u"shared"_s);
    bool made = QDir().mkpath(shared);
    Pupil a{shared, {800, 600}, 1};
    Pupil b{shared, {800, 600}, 2};
};

TEST_F(TwoPupils, IdeasTravelThroughTheFolder)
{
    const int mine = a.type({200, 150}, u"river"_s);
    b.poll();
    int theirs = b.ideaNamed(u"river"_s);
    ASSERT_NE(theirs, 0);
    EXPECT_EQ(b.ideas.idea(theirs)->tag, a.ideas.idea(mine)->tag);
    EXPECT_EQ(b.ideas.ideaCentre(theirs), a.ideas.ideaCentre(mine));

    testsupport::retype(a.document, a.ideas.idea(mine)->tag, u"big river"_s);
    a.document.dragIdeas(a.ideas.idea(mine)->tag, {100, 50}, false);
    a.document.finishDrag(a.ideas.idea(mine)->tag, false, {800, 600});
    writtenLater(recordOf(a, mine), 2);
    b.poll();
    theirs = b.ideaNamed(u"big river"_s);
    ASSERT_NE(theirs, 0);
    EXPECT_EQ(b.ideas.ideaCentre(theirs), a.ideas.ideaCentre(mine));

    // A deletion shows once the record is still missing a moment later.
    a.document.deleteIdea(a.ideas.idea(mine)->tag);
    b.poll();
    EXPECT_NE(b.ideaNamed(u"big river"_s), 0);
    QTest::qWait(collab::ChangePoll::kGoneAfterMs + 100);
    b.poll();
    EXPECT_EQ(b.ideaNamed(u"big river"_s), 0);
}

TEST_F(TwoPupils, LinksTravelAndWaitForTheirIdeas)
{
    const int one = a.type({200, 150}, u"sea"_s);
    const int two = a.type({300, 150}, u"fish"_s); // close enough to be linked at once
    ASSERT_EQ(a.linksInUse(), 1);
    // the link's record is read before its ideas': kept, not drawn yet
    b.changePoll.lookForNewLineData();
    ASSERT_EQ(b.linksInUse(), 1);
    EXPECT_FALSE(b.links.link(1)->endsKnown);
    b.poll();
    EXPECT_TRUE(b.links.link(1)->endsKnown);
    EXPECT_TRUE(b.links.linked(b.ideas.idea(b.ideaNamed(u"sea"_s))->tag, b.ideas.idea(b.ideaNamed(u"fish"_s))->tag));

    a.document.setArrowState(a.links.link(1)->name, 2);
    writtenLater(a.records.recordPath(a.links.link(1)->name), 2);
    b.poll();
    EXPECT_EQ(b.links.link(1)->arrowState, u"2");

    a.document.deleteLink(a.links.link(1)->name);
    b.poll();
    QTest::qWait(collab::ChangePoll::kGoneAfterMs + 100);
    b.poll();
    EXPECT_EQ(b.linksInUse(), 0);
    EXPECT_TRUE(b.ideas.inUse(b.ideaNamed(u"sea"_s)));
    EXPECT_NE(one, two);
}

TEST_F(TwoPupils, ThePollLeavesAloneWhatItMust)
{
    a.type({200, 150}, u"sea"_s);
    // a new idea still being typed has no record, and stays
    b.document.createIdea({400, 300});
    b.poll();
    EXPECT_TRUE(b.document.editing().typing.open);
    EXPECT_TRUE(b.ideas.inUse(b.document.editing().typing.tag));
    EXPECT_NE(b.ideaNamed(u"sea"_s), 0);
    b.document.commitTyping(u"half"_s);
    EXPECT_NE(b.ideaNamed(u"sea"_s), 0) << "after commit";

    // while this copy writes, a pass stops at once
    a.type({300, 300}, u"shell"_s);
    b.host.working.busy = true;
    b.changePoll.lookForNewNodeData();
    EXPECT_EQ(b.ideaNamed(u"shell"_s), 0);
    b.host.working.busy = false;

    // no poll while the map is presented, whatever the timer says
    b.changePoll.setPaused(true);
    b.changePoll.tick(b.host.s.RefreshIntervalMS);
    EXPECT_EQ(b.ideaNamed(u"shell"_s), 0);
    b.changePoll.setPaused(false);
    b.changePoll.tick(b.host.s.RefreshIntervalMS);
    EXPECT_NE(b.ideaNamed(u"shell"_s), 0);
    EXPECT_NE(b.ideaNamed(u"sea"_s), 0) << "after ticks";

    // a folder that cannot be read is not a map whose records all went
    ASSERT_TRUE(QDir(root.path()).rename(u"shared"_s, u"gone"_s));
    b.poll();
    EXPECT_NE(b.ideaNamed(u"shell"_s), 0);
    EXPECT_NE(b.ideaNamed(u"sea"_s), 0);
}

TEST(RecordFiles, WriteDelayOnTheFirstIdeaWrites)
{
    QTemporaryDir root;
    Pupil pupil(root.path());
    pupil.host.working.writeDelay = 0.2F;
    const int slot = pupil.type({100, 100}, u"first"_s);
    EXPECT_NEAR(pupil.host.working.writeDelay, 0.1, 1e-6);
    pupil.document.writeIdeaRecord(pupil.ideas.idea(slot)->tag);
    EXPECT_NEAR(pupil.host.working.writeDelay, 0.0, 1e-6);
    pupil.document.writeIdeaRecord(pupil.ideas.idea(slot)->tag);
    EXPECT_EQ(pupil.host.working.writeDelay, 0.0F);
}

TEST(RecordFiles, PositionsAreFractionsOfThePage)
{
    QTemporaryDir root;
    Pupil small(root.path(), {600, 400});
    const int slot = small.type({150, 100}, u"moon"_s);
    const std::optional<storage::IdeaRecord> record =
        storage::readIdeaRecord(common::readTextFile(small.records.recordPath(small.ideas.idea(slot)->tag))->toUtf8());
    ASSERT_TRUE(record);
    // the box widened to the right of its first centre when its text came
    const QPoint centre = small.ideas.ideaCentre(slot);
    EXPECT_FLOAT_EQ(record->y, 0.25F);

    Pupil big(root.path(), {1200, 800});
    big.poll();
    const int read = big.ideaNamed(u"moon"_s);
    ASSERT_NE(read, 0);
    EXPECT_EQ(big.ideas.ideaCentre(read), QPoint(centre.x() * 2, 200));
    EXPECT_EQ(big.ideas.idea(read)->frame.width(), small.ideas.idea(slot)->frame.width());
}

TEST(RecordFiles, DamagedRecordsNeverStopThePoll)
{
    QTemporaryDir root;
    const QString folder = root.filePath(u"work"_s);
    QDir().mkpath(folder);
    ProgramPupil pupil(root.filePath(u"program"_s), folder);
    pupil.program.settings().errorHandleMode = u"warn"_s;
    auto put = [&](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    storage::IdeaRecord whole;
    whole.text = u"complete"_s;
    whole.x = 0.5F;
    whole.y = 0.5F;
    whole.fontName = u"Arial"_s;
    whole.fontSize = 14;
    const QByteArray bytes = storage::ideaRecordBytes(whole);
    put(u"n1.txt"_s, bytes.left(bytes.indexOf("\"False\"")));
    put(u"n2.txt"_s, QByteArray());
    put(u"n3.txt"_s, QByteArray("\x00\xff\xfe\x13\x10garbage", 12));
    put(u"c4.txt"_s, "\"n1\"\r\n\"n3\"\r\n");
    put(u".txt"_s, "\"\"\r\n");
    // cut inside the last value, and inside a letter of it
    put(u"n5.txt"_s, bytes.left(bytes.size() - 4) + "\xC3");
    // names that are no records of ours
    for (int i = 0; i < 8; ++i)
        put(u"c%1=x.txt"_s.arg(i), "\"n1\"\r\n\"n1\"\r\n");
    // a damaged size or font is kept within reason
    storage::IdeaRecord huge = whole;
    huge.text = u"huge"_s;
    huge.picHeight = 2147483647;
    huge.fontSize = 2147483647;
    huge.x = 1e30F;
    put(u"n6.txt"_s, storage::ideaRecordBytes(huge));

    pupil.poll();
    pupil.poll();
    EXPECT_EQ(pupil.program.ideas().numideas(), 1);
    const int hugeSlot = pupil.ideaNamed(u"huge"_s);
    ASSERT_NE(hugeSlot, 0);
    EXPECT_LE(pupil.program.ideas().idea(hugeSlot)->frame.ideaFontSize(), 200);
    // the same failure is shown once, however often it is retried
    EXPECT_EQ(pupil.reports.shown.count(u"AddNodeFromFile - Input past end of file"_s), 1);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(u".txt"_s)));
    EXPECT_EQ(pupil.linksInUse(), 1);
    EXPECT_EQ(pupil.program.links().link(1)->arrowState, u"n3");

    // the record has arrived whole: the next poll adds the idea
    put(u"n1.txt"_s, bytes);
    put(u"n5.txt"_s, bytes);
    pupil.poll();
    EXPECT_NE(pupil.ideaNamed(u"complete"_s), 0);
    EXPECT_EQ(pupil.program.ideas().numideas(), 3);
    // a record gone between listing and reading is passed over
    EXPECT_FALSE(pupil.program.document().ideaRecordAdded(u"n404"_s));
    // nothing was written beside the working folder
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({u"work"_s}));
}

TEST(RecordFiles, TidyUpRebuildsFromTheFolder)
{
    QTemporaryDir root;
    Pupil pupil(root.path());
    pupil.host.s.FurthestDist2LinkNewNode2SQ = 0;
    const map::Ideas &ideas = pupil.ideas;
    for (int i = 0; i < 8; ++i)
        pupil.type({80.0 + 80 * i, 100}, u"idea %1"_s.arg(i));
    pupil.document.addLink(ideas.idea(7)->tag, ideas.idea(8)->tag);
    pupil.document.setArrowState(pupil.links.link(1)->name, 2);
    pupil.document.recolourLink(pupil.links.link(1)->name, 255);
    pupil.document.changeIdeas({ideas.idea(7)->tag}, [](map::IdeaFrame &frame) {
        frame.backColour = 65280;
        frame.owner = u"Sam"_s;
    });
    const QPoint seventh = ideas.ideaCentre(7);

    for (int slot = 1; slot <= 5; ++slot)
        pupil.document.deleteIdea(pupil.ideas.idea(slot)->tag);
    pupil.changePoll.tidyIfDue();
    EXPECT_EQ(ideas.numideas(), 8); // five deletions: nothing yet

    // a new idea being typed holds the tidy-up back: it has no record yet
    pupil.document.createIdea({500, 400});
    pupil.document.deleteIdea(pupil.ideas.idea(6)->tag);
    pupil.changePoll.tidyIfDue();
    EXPECT_EQ(ideas.numideas(), 8);
    EXPECT_EQ(ideas.deletions(), 6);
    pupil.document.commitTyping(QString()); // empty: the new idea goes
    // gone from the page but still in the folder: it comes back
    pupil.document.ideaRecordGone(8);
    pupil.changePoll.tidyIfDue();
    EXPECT_EQ(ideas.numideas(), 2);
    EXPECT_EQ(ideas.deletions() + pupil.links.deletions(), 0);
    const int seventhAgain = pupil.ideaNamed(u"idea 6"_s);
    ASSERT_NE(seventhAgain, 0);
    EXPECT_EQ(ideas.ideaCentre(seventhAgain), seventh);
    EXPECT_EQ(ideas.idea(seventhAgain)->frame.backColour, 65280);
    EXPECT_EQ(ideas.idea(seventhAgain)->frame.owner, u"Sam");
    EXPECT_NE(pupil.ideaNamed(u"idea 7"_s), 0);
    EXPECT_EQ(pupil.ideaNamed(u"idea 0"_s), 0);
    ASSERT_EQ(pupil.linksInUse(), 1);
    EXPECT_EQ(pupil.links.link(1)->arrowState, u"2");
    EXPECT_EQ(pupil.links.link(1)->colour, 255);
}

TEST(RecordFiles, ClearMapEmptiesOnlyTheLocalDataFolder)
{
    QTemporaryDir root;
    const QString data = root.filePath(u"program/data"_s);
    QDir().mkpath(data);
    Pupil pupil(data);
    pupil.type({100, 100}, u"sun"_s);
    for (const QString &name : {u"n9.bmp"_s, u"x.wav"_s, u"infopw.ptx"_s, u"bgcol.bin"_s, u"rtf.rtf"_s, u"keep.doc"_s})
        common::writeTextFileLines(QDir(data).filePath(name), {u"x"_s});
    pupil.document.clear();
    // x.wav is no name the program writes: a pupil's file, left alone
    EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList({u"keep.doc"_s, u"x.wav"_s}));
    EXPECT_EQ(pupil.ideas.numideas(), 0);
    EXPECT_FALSE(pupil.host.working.mapChanged);

    // a shared folder is never emptied
    const QString shared = root.filePath(u"shared"_s);
    QDir().mkpath(shared);
    pupil.host.working.path = shared;
    pupil.type({100, 100}, u"moon"_s);
    pupil.document.clear();
    EXPECT_EQ(QDir(shared).entryList({u"n*.txt"_s}, QDir::Files).size(), 1);
}

TEST(RecordFiles, PageColourFile)
{
    QTemporaryDir root;
    Pupil pupil(root.path());
    EXPECT_FALSE(pupil.records.loadBackgroundColour());
    pupil.records.saveBackgroundColour(65280);
    EXPECT_EQ(common::readTextFileLines(QDir(root.path()).filePath(u"bgcol.bin"_s)), QStringList({u"\"65280\""_s}));
    EXPECT_EQ(pupil.records.loadBackgroundColour(), 65280);
}

TEST(MapFiles, SavedAndOpenedOnAnotherPage)
{
    QTemporaryDir root;
    const QString dataA = root.filePath(u"a/data"_s);
    QDir().mkpath(dataA);
    ProgramPupil a(root.filePath(u"a"_s), dataA, {800, 600});
    const int sea = a.type({200, 150}, u"sea"_s);
    a.type({300, 150}, u"fish \"nemo\""_s);
    ASSERT_EQ(a.linksInUse(), 1);
    for (const QString &name : {u"rtf.rtf"_s, a.program.ideas().idea(sea)->tag + u".wav"_s, u"sub.txt.bak"_s})
        common::writeTextFileLines(QDir(dataA).filePath(name), {u"kept"_s});
    const QString map = root.filePath(u"ocean.mlm"_s);
    a.program.saveMapFile(map, 65280);
    EXPECT_FALSE(a.program.workingFolder().mapChanged);
    EXPECT_TRUE(a.reports.shown.isEmpty());

    // another pupil's computer, a bigger page, and an old map in its folder
    const QString dataB = root.filePath(u"b/data"_s);
    ProgramPupil b(root.filePath(u"b"_s), dataB, {1600, 1200});
    b.program.workingFolder().localDataFolder = dataB;
    QDir().mkpath(dataB);
    b.type({100, 100}, u"old map"_s);
    const std::optional<settings::Colour> colour = b.program.openMapFile(map);
    EXPECT_EQ(colour, 65280);
    // the old map was offered "Save?" first, and kept
    ASSERT_EQ(b.reports.shown.size(), 1);
    EXPECT_TRUE(b.reports.shown[0].startsWith(u"Your map was kept as unsaved.mlm in "_s));
    b.reports.shown.clear();
    EXPECT_EQ(b.ideaNamed(u"old map"_s), 0);
    const int seaB = b.ideaNamed(u"sea"_s);
    ASSERT_NE(seaB, 0);
    EXPECT_NE(b.ideaNamed(u"fish 'nemo'"_s), 0);
    EXPECT_EQ(b.program.ideas().ideaCentre(seaB), a.program.ideas().ideaCentre(sea) * 2);
    EXPECT_EQ(b.linksInUse(), 1);
    QStringList files = QDir(dataB).entryList(QDir::Files);
    EXPECT_TRUE(files.contains(u"rtf.rtf"_s));
    EXPECT_TRUE(files.contains(u"bgcol.bin"_s));
    EXPECT_TRUE(files.contains(a.program.ideas().idea(sea)->tag + u".wav"_s));
    EXPECT_FALSE(files.contains(u"sub.txt.bak"_s));
    EXPECT_FALSE(b.program.workingFolder().mapChanged);

    // a file that is no map says so and leaves the map as it is
    const int opened = b.program.ideas().numideas();
    common::writeTextFileLines(root.filePath(u"broken.mlm"_s), {u"not a map"_s});
    EXPECT_FALSE(b.program.openMapFile(root.filePath(u"broken.mlm"_s)));
    EXPECT_EQ(b.program.ideas().numideas(), opened);
    EXPECT_EQ(b.reports.shown, QStringList({u"Sorry. This file cannot be opened."_s}));

    // a map that cannot be saved says so, and still counts as changed
    b.reports.shown.clear();
    b.program.workingFolder().mapChanged = true;
    EXPECT_FALSE(b.program.saveMapFile(root.filePath(u"no/such/folder/map.mlm"_s), 0));
    ASSERT_EQ(b.reports.shown.size(), 1);
    EXPECT_TRUE(b.reports.shown[0].startsWith(u"Sorry, the file couldn't be saved here.\r\r( "_s));
    EXPECT_TRUE(b.program.workingFolder().mapChanged);
}

} // namespace
