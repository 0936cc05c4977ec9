// A class's shared folder lives on a school server: it is looked at cheaply
// most of the time, may announce changes itself, and may go away for a while.
// Whatever happens, no copy's page loses an idea and no kept change
// overwrites somebody else's later one.

#include "app/program.h"
#include "collab/changepoll.h"
#include "collab/folderlook.h"
#include "collab/pollschedule.h"
#include "common/paths.h"
#include "edit/mapdocument.h"
#include "map/ideas.h"
#include "map/links.h"
#include "platform/fonts.h"
#include "storage/recordformat.h"
#include "storage/records.h"
#include "storage/workingfolder.h"
#include "tests/support/fakehost.h"
#include "tests/support/mapcontents.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// ---- the look at the folder's times ---------------------------------------

struct LookCase {
    const char *what;
    // The folder's times at the first look, the look's time on this copy's
    // clock, whether a pass was made then, when a pass was made again with
    // the same times (0: none), and the look asked about.
    collab::FolderTimes first;
    qint64 firstMs;
    bool passedFirst;
    qint64 againMs;
    collab::FolderTimes second;
    qint64 secondMs;
    bool passNeeded;
};

class FolderLookRule : public testing::TestWithParam<LookCase>
{
};

// Folder times from a server whose clock is far from ours, either way: only
// equality with the folder's own earlier times counts.
constexpr qint64 kLongAgoNs = 1'000'000'000LL * 60 * 60 * 24 * 365 * 20;  // 1990
constexpr qint64 kFarAheadNs = 1'000'000'000LL * 60 * 60 * 24 * 365 * 70; // 2040
constexpr collab::FolderTimes kOld{kLongAgoNs, kLongAgoNs};
constexpr collab::FolderTimes kAhead{kFarAheadNs, kFarAheadNs};
constexpr qint64 kClock = 5'000'000; // this copy's monotonic clock, in ms

TEST_P(FolderLookRule, DecidesFromTheFolderTimesAndThisCopysClockAlone)
{
    const LookCase &c = GetParam();
    collab::FolderLook look;
    EXPECT_TRUE(look.passNeeded(c.first, c.firstMs)) << "a folder never looked at is read";
    if (c.passedFirst)
        look.passMade(c.firstMs);
    if (c.againMs != 0) {
        EXPECT_TRUE(look.passNeeded(c.first, c.againMs));
        look.passMade(c.againMs);
    }
    EXPECT_EQ(look.passNeeded(c.second, c.secondMs), c.passNeeded) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderLookRule,
    testing::Values(
        LookCase{"unchanged, seen long ago", kOld, kClock, true, kClock + 2000, kOld, kClock + 2500, false},
        LookCase{"unchanged, server far ahead", kAhead, kClock, true, kClock + 2000, kAhead, kClock + 2500, false},
        LookCase{"first seen less than 2 s ago", kOld, kClock, true, 0, kOld, kClock + 1500, true},
        LookCase{"first seen less than 2 s ago, server far ahead", kAhead, kClock, true, kClock + 1500, kAhead,
                 kClock + 1999, true},
        LookCase{"30 s since the last pass", kOld, kClock, true, kClock + 2000, kOld, kClock + 32'000, true},
        LookCase{"29 s since the last pass", kOld, kClock, true, kClock + 2000, kOld, kClock + 31'000, false},
        LookCase{"modification time changed", kOld, kClock, true, kClock + 2000, {kLongAgoNs + 1, kLongAgoNs},
                 kClock + 2500, true},
        LookCase{"change time changed", kAhead, kClock, true, kClock + 2000, {kFarAheadNs, kFarAheadNs + 1},
                 kClock + 2500, true},
        LookCase{"changed to a time behind the old one", kAhead, kClock, true, kClock + 2000, kOld, kClock + 2500,
                 true},
        LookCase{"the first pass was never finished", kOld, kClock, false, 0, kOld, kClock + 2500, true}),
    [](const testing::TestParamInfo<LookCase> &param) {
        std::string name = param.param.what;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(FolderLook, PassesGoOnUntilOneIsMadeWithTheTimesSettled)
{
    collab::FolderLook look;
    qint64 now = kClock;
    int passes = 0;
    // Looks every 500 ms, a little late each time, for 5 s of an unchanged
    // folder: passes until one begins 2 s after the times were first seen.
    for (int tick = 0; tick < 10; ++tick, now += 510) {
        if (look.passNeeded(kOld, now)) {
            look.passMade(now);
            ++passes;
        }
    }
    EXPECT_EQ(passes, 5); // at 0, 0.51, 1.02, 1.53 and 2.04 s
    EXPECT_TRUE(look.passNeeded(std::nullopt, now)) << "a folder that cannot be looked at is read";
}

TEST(FolderLook, TheTimesAreTheFoldersOwn)
{
    QTemporaryDir root;
    const std::optional<collab::FolderTimes> before = collab::readFolderTimes(root.path());
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(collab::readFolderTimes(root.path()), before);
    QTest::qWait(20);
    QFile file(root.filePath(u"n1.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_NE(collab::readFolderTimes(root.path()), before);
    EXPECT_FALSE(collab::readFolderTimes(root.filePath(u"n1.txt"_s)).has_value()) << "a file is no folder";
    EXPECT_FALSE(collab::readFolderTimes(root.filePath(u"gone"_s)).has_value());
}

// ---- copies on one shared folder ------------------------------------------

struct Copy {
    Copy(const QString &shared, const QString &name) : program(programFolder.path())
    {
        platform::installFontSubstitutions();
        program.readSettingsFile();
        program.seedRandom();
        program.workingFolder().localDataFolder = programFolder.filePath(u"data"_s);
        program.workingFolder().path = shared;
        program.view().pageSize = {800, 600};
        program.access().sharedMode = true;
        program.access().userName = name;
        QObject::connect(&program.document(), &edit::MapDocument::redNotice,
                         [this](const QString &text) { notices << text; });
    }
    int type(QPointF at, const QString &text) { return testsupport::typeIdea(program.document(), at, text); }
    QString tag(int slot) { return program.ideas().idea(slot)->tag; }
    int slotOf(const QString &text) { return testsupport::slotOfText(program.ideas(), text); }
    void retype(const QString &text, const QString &to)
    {
        testsupport::retype(program.document(), program.ideas().idea(slotOf(text))->tag, to);
    }
    QStringList texts() { return testsupport::ideaTexts(program); }
    int linksShown()
    {
        int n = 0;
        for (int slot = 1; slot <= program.links().numlinks(); ++slot)
            n += !program.links().link(slot)->name.isEmpty() ? 1 : 0;
        return n;
    }
    int count(const QString &notice) const { return static_cast<int>(notices.count(notice)); }
    bool poll() { return program.changePoll().poll(); }

    QTemporaryDir programFolder;
    app::Program program;
    QStringList notices;
};

// The text of an idea record in the folder; empty when there is none.
QString recordText(const QString &folder, const QString &tag)
{
    QFile file(common::joinPath(folder, tag + u".txt"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<storage::IdeaRecord> r = storage::readIdeaRecord(file.readAll());
    return r ? r->text : QString();
}

class SharedFolder : public testing::Test
{
protected:
    SharedFolder() { freshFolder(); }
    // An empty shared map's folder, as the teacher makes it.
    void freshFolder()
    {
        QDir(shared).removeRecursively();
        QDir().mkpath(shared);
        app::Program::writeSharedMarkers(shared);
    }
    // The server is gone: the folder cannot be reached at all.
    void goAway() { ASSERT_TRUE(QDir().rename(shared, away)); }
    void comeBack() { ASSERT_TRUE(QDir().rename(away, shared)); }

    QTemporaryDir root;
    QString shared = root.filePath(u"shared"_s);
    QString away = root.filePath(u"away"_s);
};

TEST_F(SharedFolder, NothingLeavesThePageWhileTheFolderIsAway)
{
    enum class Away { Unreachable, ShownEmpty };
    for (const Away how : {Away::Unreachable, Away::ShownEmpty}) {
        SCOPED_TRACE(how == Away::Unreachable ? "unreachable" : "shown empty");
        freshFolder();
        Copy ann(shared, u"Ann"_s);
        const QString sun = ann.tag(ann.type({100, 100}, u"sun"_s));
        const QString rain = ann.tag(ann.type({500, 400}, u"rain"_s));
        ann.program.document().addLink(sun, rain);
        ASSERT_TRUE(ann.poll());
        ASSERT_EQ(ann.linksShown(), 1);

        if (how == Away::Unreachable) {
            goAway();
        } else {
            // A dropped network mount shows the empty folder beneath it.
            goAway();
            QDir().mkpath(shared);
        }
        EXPECT_FALSE(ann.poll());
        EXPECT_FALSE(ann.poll());
        EXPECT_TRUE(ann.program.changePoll().folderAway());
        ann.program.changePoll().tidyUp();
        EXPECT_EQ(ann.texts(), QStringList({u"rain"_s, u"sun"_s}));
        EXPECT_EQ(ann.linksShown(), 1);
        EXPECT_EQ(ann.count(collab::ChangePoll::folderAwayNotice()), 1) << "told once";
        if (how == Away::Unreachable) {
            // A link whose record cannot be deleted stays, as an idea does.
            ann.program.document().deleteLink(ann.program.links().link(1)->name);
            ann.program.document().deleteIdea(sun);
            EXPECT_EQ(ann.linksShown(), 1);
            EXPECT_EQ(ann.texts(), QStringList({u"rain"_s, u"sun"_s}));
        }

        if (how == Away::ShownEmpty)
            QDir(shared).removeRecursively();
        comeBack();
        EXPECT_TRUE(ann.poll());
        EXPECT_FALSE(ann.program.changePoll().folderAway());
        EXPECT_EQ(ann.texts(), QStringList({u"rain"_s, u"sun"_s}));
        EXPECT_EQ(ann.linksShown(), 1);
    }
}

// A network share can leave a record somebody has just rewritten out of a
// listing for a moment: the idea and its line stay on the page. A record
// still missing a moment later was deleted, and leaves.
TEST_F(SharedFolder, ARecordMissingForAMomentStaysOnThePage)
{
    Copy ann(shared, u"Ann"_s);
    Copy bob(shared, u"Bob"_s);
    const QString sun = ann.tag(ann.type({100, 100}, u"sun"_s));
    const QString rain = ann.tag(ann.type({500, 400}, u"rain"_s));
    ann.program.document().addLink(sun, rain);
    const QString line = ann.program.links().link(1)->name;
    ASSERT_TRUE(bob.poll());
    ASSERT_EQ(bob.texts(), QStringList({u"rain"_s, u"sun"_s}));
    ASSERT_EQ(bob.linksShown(), 1);

    const QString sunRecord = common::joinPath(shared, sun + u".txt"_s);
    const QString lineRecord = common::joinPath(shared, line + u".txt"_s);
    const QString aside = root.filePath(u"aside"_s);
    QDir().mkpath(aside);
    ASSERT_TRUE(QFile::rename(sunRecord, aside + u"/sun"_s));
    ASSERT_TRUE(QFile::rename(lineRecord, aside + u"/line"_s));
    EXPECT_TRUE(bob.poll());
    EXPECT_EQ(bob.texts(), QStringList({u"rain"_s, u"sun"_s}));
    EXPECT_EQ(bob.linksShown(), 1);
    ASSERT_TRUE(QFile::rename(aside + u"/sun"_s, sunRecord));
    ASSERT_TRUE(QFile::rename(aside + u"/line"_s, lineRecord));
    QTest::qWait(collab::ChangePoll::kGoneAfterMs + 100);
    EXPECT_TRUE(bob.poll());
    EXPECT_EQ(bob.texts(), QStringList({u"rain"_s, u"sun"_s}));
    EXPECT_EQ(bob.linksShown(), 1);

    // Deleted for good: still missing a moment later.
    ann.program.document().deleteIdea(sun);
    EXPECT_TRUE(bob.poll());
    EXPECT_EQ(bob.texts(), QStringList({u"rain"_s, u"sun"_s}));
    QTest::qWait(collab::ChangePoll::kGoneAfterMs + 100);
    EXPECT_TRUE(bob.poll());
    EXPECT_EQ(bob.texts(), QStringList{u"rain"_s});
    EXPECT_EQ(bob.linksShown(), 0);
}

// A pupil's own ideas are in italics on the pupil's own page only, also
// after the program is started again and the map joined again.
TEST_F(SharedFolder, OwnIdeasStayInItalicsAfterJoiningAgain)
{
    {
        Copy ann(shared, u"Ann"_s);
        ann.type({100, 100}, u"sun"_s);
        ASSERT_TRUE(ann.program.ideas().idea(1)->frame.italic());
    }
    Copy bob(shared, u"Bob"_s);
    bob.type({400, 300}, u"rain"_s);
    Copy annAgain(shared, u"Ann"_s);
    ASSERT_TRUE(annAgain.poll());
    ASSERT_TRUE(bob.poll());
    for (Copy *copy : {&annAgain, &bob}) {
        const map::Ideas &ideas = copy->program.ideas();
        ASSERT_EQ(copy->texts(), QStringList({u"rain"_s, u"sun"_s}));
        EXPECT_EQ(ideas.idea(copy->slotOf(u"sun"_s))->frame.italic(), copy == &annAgain);
        EXPECT_EQ(ideas.idea(copy->slotOf(u"rain"_s))->frame.italic(), copy == &bob);
    }
}

TEST_F(SharedFolder, AListingCountsOnlyWithTheMarkerInIt)
{
    Copy ann(shared, u"Ann"_s);
    const QString sun = ann.tag(ann.type({100, 100}, u"sun"_s));
    const storage::Records &records = ann.program.records();
    const QString marker = storage::sharedMarkerFile();
    EXPECT_EQ(records.list(u"n*.txt"_s, marker), QStringList({sun + u".txt"_s}));
    ASSERT_TRUE(QFile::remove(common::joinPath(shared, marker)));
    EXPECT_FALSE(records.list(u"n*.txt"_s, marker).has_value());
    EXPECT_EQ(records.list(u"n*.txt"_s), QStringList({sun + u".txt"_s}));
    EXPECT_FALSE(ann.poll());
    EXPECT_EQ(ann.texts(), QStringList({u"sun"_s}));
}

TEST_F(SharedFolder, ChangesMadeWhileItIsAwayAreWrittenWhenItIsBack)
{
    Copy ann(shared, u"Ann"_s);
    Copy bob(shared, u"Bob"_s);
    const QString sun = ann.tag(ann.type({100, 100}, u"sun"_s));
    ASSERT_TRUE(bob.poll());

    goAway();
    ann.retype(u"sun"_s, u"the Sun"_s);
    const int moon = ann.type({400, 300}, u"moon"_s);
    ASSERT_NE(moon, 0) << "a new idea is made while the folder is away";
    const QString moonTag = ann.tag(moon);
    EXPECT_EQ(ann.count(edit::MapDocument::keptNotice()), 1) << "told once, not at every write";
    EXPECT_FALSE(ann.poll());
    EXPECT_EQ(ann.texts(), QStringList({u"moon"_s, u"the Sun"_s}));

    comeBack();
    EXPECT_TRUE(ann.poll());
    EXPECT_EQ(recordText(shared, sun), u"the Sun"_s);
    EXPECT_EQ(recordText(shared, moonTag), u"moon"_s);
    EXPECT_FALSE(ann.program.records().hasUnwritten());
    EXPECT_EQ(ann.texts(), QStringList({u"moon"_s, u"the Sun"_s}));
    ASSERT_TRUE(bob.poll());
    EXPECT_EQ(bob.texts(), QStringList({u"moon"_s, u"the Sun"_s}));
    EXPECT_EQ(bob.linksShown(), ann.linksShown());

    // A second outage tells the pupil again.
    goAway();
    ann.retype(u"moon"_s, u"the Moon"_s);
    EXPECT_EQ(ann.count(edit::MapDocument::keptNotice()), 2);
    comeBack();
}

TEST_F(SharedFolder, AKeptChangeNeverOverwritesALaterOneOrBringsBackADeletedIdea)
{
    enum class Meanwhile { Changed, Deleted };
    for (const Meanwhile what : {Meanwhile::Changed, Meanwhile::Deleted}) {
        SCOPED_TRACE(what == Meanwhile::Changed ? "changed meanwhile" : "deleted meanwhile");
        freshFolder();
        Copy ann(shared, u"Ann"_s);
        Copy teacher(shared, u"teacher"_s);
        const QString sun = ann.tag(ann.type({100, 100}, u"sun"_s));
        ann.type({400, 100}, u"sky"_s);
        ASSERT_TRUE(teacher.poll());
        ASSERT_EQ(teacher.texts(), QStringList({u"sky"_s, u"sun"_s}));

        // Ann's copy loses the server; the teacher still reaches it.
        goAway();
        teacher.program.workingFolder().path = away;
        ann.retype(u"sun"_s, u"Ann's sun"_s);
        ann.retype(u"sky"_s, u"Ann's sky"_s);
        QTest::qWait(20); // a later time stamp than Ann's last write
        if (what == Meanwhile::Changed)
            teacher.retype(u"sun"_s, u"teacher's sun"_s);
        else
            teacher.program.document().deleteIdea(sun);
        teacher.program.workingFolder().path = shared;
        comeBack();

        EXPECT_TRUE(ann.poll());
        // Named as Ann's page showed it, not just "this".
        const QStringList named = {u"the idea \"Ann's sun\""_s};
        EXPECT_EQ(ann.count(what == Meanwhile::Changed ? edit::MapDocument::overtakenNotice(named)
                                                       : edit::MapDocument::overtakenNotice({}, named)),
                  1)
            << ann.notices.join(u'\n').toStdString();
        // A deleted idea leaves once its record is still missing a moment later.
        QTest::qWait(collab::ChangePoll::kGoneAfterMs + 100);
        EXPECT_TRUE(ann.poll());
        EXPECT_FALSE(ann.program.records().hasUnwritten());
        if (what == Meanwhile::Changed) {
            EXPECT_EQ(recordText(shared, sun), u"teacher's sun"_s);
            EXPECT_EQ(ann.texts(), QStringList({u"Ann's sky"_s, u"teacher's sun"_s}));
        } else {
            EXPECT_FALSE(QFile::exists(common::joinPath(shared, sun + u".txt"_s))) << "not brought back";
            EXPECT_EQ(ann.texts(), QStringList({u"Ann's sky"_s}));
        }
        ASSERT_TRUE(teacher.poll());
        EXPECT_EQ(teacher.texts(), ann.texts());
    }
}

// The time and size of a file, to be given back to it (or another).
struct FileTimes {
    explicit FileTimes(const QString &path) { ::stat(QFile::encodeName(path).constData(), &info); }
    // The file takes these times, to the nanosecond or in whole seconds.
    bool giveTo(const QString &other, bool wholeSeconds = false) const
    {
        struct timespec times[2] = {info.st_atim, info.st_mtim};
        if (wholeSeconds)
            times[0].tv_nsec = times[1].tv_nsec = 0;
        return ::utimensat(AT_FDCWD, QFile::encodeName(other).constData(), times, 0) == 0;
    }
    struct stat info {
    };
};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A pupil's own idea moved, and a new link made, while the shared folder
// was away. However the folder shows the idea's record as it comes back, the
// record is nobody else's later change: the move is written over it, never
// given up, and the new link is written too.
TEST_F(SharedFolder, AKeptChangeIsWrittenUnlessSomebodyElsesLaterVersionIsThere)
{
    enum class Back {
        StampedFromHalfARecord, // the stamp kept after the last write has the digest of half of it
        WholeSeconds,           // the server gives the same record its time in whole seconds
        HalfReadAtFirst,        // the first poll finds the record cut short, the next one whole
        OwnEarlierTry,          // a write that seemed to fail reached the folder as it went
    };
    for (const Back back : {Back::StampedFromHalfARecord, Back::WholeSeconds, Back::HalfReadAtFirst,
                            Back::OwnEarlierTry}) {
        SCOPED_TRACE(static_cast<int>(back));
        freshFolder();
        Copy ann(shared, u"Ann"_s);
        Copy bob(shared, u"Bob"_s);
        const QString sun = ann.tag(ann.type({100, 100}, u"sun"_s));
        const QString rain = bob.tag(bob.type({600, 450}, u"rain"_s));
        ASSERT_TRUE(ann.poll());
        ASSERT_TRUE(bob.poll());
        const QString record = common::joinPath(shared, sun + u".txt"_s);
        const QByteArray before = fileBytes(record);
        ASSERT_FALSE(before.isEmpty());
        if (back == Back::StampedFromHalfARecord) {
            const QString stamp = ann.program.ideas().idea(ann.slotOf(u"sun"_s))->timeStamp;
            ann.program.document().setStamp(
                sun, storage::Records::withoutDigest(stamp) + u' ' +
                         QString::fromLatin1(QCryptographicHash::hash(before.left(before.size() / 2),
                                                                      QCryptographicHash::Sha1)
                                                 .toHex()));
        }

        goAway();
        edit::MapDocument &document = ann.program.document();
        document.moveIdea(sun, {300, 200});
        const QByteArray earlierTry = *document.ideaBytes(sun);
        document.moveIdea(sun, {350, 250});
        const QByteArray moved = *document.ideaBytes(sun);
        document.addLink(sun, rain);
        ASSERT_TRUE(ann.program.records().hasUnwritten());
        const QString awayRecord = common::joinPath(away, sun + u".txt"_s);
        if (back == Back::WholeSeconds) {
            ASSERT_TRUE(FileTimes(awayRecord).giveTo(awayRecord, true));
        }
        if (back == Back::OwnEarlierTry) {
            putBytes(awayRecord, earlierTry);
        }
        if (back == Back::HalfReadAtFirst) {
            const FileTimes times(awayRecord);
            putBytes(awayRecord, before.left(before.size() / 3));
            comeBack();
            EXPECT_TRUE(ann.poll());
            EXPECT_TRUE(ann.program.records().isUnwritten(sun)) << "kept for the next poll";
            goAway();
            putBytes(awayRecord, before);
            ASSERT_TRUE(times.giveTo(awayRecord));
        }
        comeBack();
        // As the poll's look at the folder finds it: the record is among
        // its latest changes, and so stamped with a digest.
        ann.program.records().setFolderModified(shared, collab::readFolderTimes(shared)->modifiedNs);

        EXPECT_TRUE(ann.poll());
        EXPECT_EQ(fileBytes(record), moved);
        EXPECT_FALSE(ann.program.records().hasUnwritten());
        EXPECT_EQ(ann.linksShown(), 1);
        EXPECT_TRUE(std::none_of(ann.notices.cbegin(), ann.notices.cend(),
                                 [](const QString &n) { return n.startsWith(u"Somebody else"_s); }))
            << ann.notices.join(u'\n').toStdString();
        ASSERT_TRUE(bob.poll());
        EXPECT_EQ(*bob.program.document().ideaBytes(sun), moved);
        EXPECT_EQ(bob.linksShown(), 1);
    }
}

// The teacher's change of a pupil's idea while the pupil's copy could not
// reach the folder: the same size and, on a server of whole seconds, the
// same time as the record the pupil's copy last wrote. It stands, the pupil
// is told which idea, and the pupil's page shows it afterwards.
TEST_F(SharedFolder, AGivenUpChangeIsNamedAndThePageShowsTheFoldersVersion)
{
    Copy ann(shared, u"Ann"_s);
    Copy teacher(shared, u"teacher"_s);
    const QString sun = ann.tag(ann.type({100, 100}, u"sun"_s));
    const QString rain = ann.tag(ann.type({500, 400}, u"rain"_s));
    ann.program.document().addLink(sun, rain);
    ASSERT_TRUE(teacher.poll());
    const QString record = common::joinPath(shared, sun + u".txt"_s);
    const FileTimes annsWrite(record);

    goAway();
    teacher.program.workingFolder().path = away;
    ann.retype(u"sun"_s, u"Sun"_s);
    teacher.retype(u"sun"_s, u"SUN"_s);
    const QString awayRecord = common::joinPath(away, sun + u".txt"_s);
    ASSERT_EQ(QFileInfo(awayRecord).size(), annsWrite.info.st_size);
    ASSERT_TRUE(annsWrite.giveTo(awayRecord));
    teacher.program.workingFolder().path = shared;
    comeBack();

    EXPECT_TRUE(ann.poll());
    EXPECT_EQ(recordText(shared, sun), u"SUN"_s);
    EXPECT_EQ(ann.count(edit::MapDocument::overtakenNotice({u"the idea \"Sun\""_s})), 1)
        << ann.notices.join(u'\n').toStdString();
    for (int poll = 0; poll < 2; ++poll)
        ann.poll();
    EXPECT_EQ(ann.texts(), QStringList({u"SUN"_s, u"rain"_s}));
    ASSERT_TRUE(teacher.poll());
    EXPECT_EQ(teacher.texts(), ann.texts());
}

// A line is named by the texts of its two ideas.
TEST(KeptChanges, TheNoticeNamesEachIdeaAndLine)
{
    testsupport::FakeCopy copy;
    edit::MapDocument &document = copy.document;
    const QString sun = copy.tagOf(testsupport::typeIdea(document, {100, 100}, u"sun"_s));
    const QString rain = copy.tagOf(testsupport::typeIdea(document, {600, 400}, u"rain"_s));
    ASSERT_FALSE(sun.isEmpty());
    ASSERT_FALSE(rain.isEmpty());
    document.addLink(sun, rain);
    const QString line = copy.links.link(1)->name;
    EXPECT_EQ(document.describe(line), u"the line from \"sun\" to \"rain\""_s);
    EXPECT_EQ(edit::MapDocument::overtakenNotice({document.describe(sun), document.describe(line)},
                                                 {document.describe(rain)}),
              u"Somebody else changed the idea \"sun\" and the line from \"sun\" to \"rain\" while the shared "
              "folder was away. Somebody else deleted the idea \"rain\" while the shared folder was away. Their "
              "changes are kept."_s);
}

// Stamps are of one version when time and size agree, and the contents
// too when both stamps carry a digest: a stamp taken once the record is no
// longer among the folder's latest changes carries none.
TEST(RecordStamps, OneVersionByTimeSizeAndDigestWhenBothHaveOne)
{
    const struct {
        const char16_t *a;
        const char16_t *b;
        bool same;
    } cases[] = {
        {u"1.5 10", u"1.5 10", true},           {u"1.5 10 ab12", u"1.5 10", true},
        {u"1.5 10 ab12", u"1.5 10 ab12", true}, {u"1.5 10 ab12", u"1.5 10 cd34", false},
        {u"1.5 10", u"1.6 10", false},          {u"1.5 10 ab12", u"1.5 11", false},
        {u"", u"", true},                       {u"", u"1.5 10", false},
    };
    for (const auto &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(storage::Records::sameVersion(a, b), c.same) << a.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(storage::Records::sameVersion(b, a), c.same) << b.toStdString() << " / " << a.toStdString();
    }
}

// A server whose clock ticks in whole seconds gives a record rewritten
// within the same second the same time, and a text of the same length the
// same size: what the record holds still tells the other copy.
TEST_F(SharedFolder, ARecordRewrittenWithinOneTickOfACoarseClockIsStillSeen)
{
    Copy ann(shared, u"Ann"_s);
    Copy ben(shared, u"Ben"_s);
    const QString sun = ann.tag(ann.type({100, 100}, u"sun"_s));
    ben.program.changePoll().folderNoticed();
    ASSERT_EQ(ben.texts(), QStringList({u"sun"_s}));

    const QByteArray path = QFile::encodeName(common::joinPath(shared, sun + u".txt"_s));
    struct stat before {
    };
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    ann.retype(u"sun"_s, u"sea"_s);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    struct stat after {
    };
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);

    ben.program.changePoll().folderNoticed();
    EXPECT_EQ(ben.texts(), QStringList({u"sea"_s}));
}

TEST_F(SharedFolder, ATidyUpKeepsWhatItCannotReadJustNow)
{
    Copy ann(shared, u"Ann"_s);
    Copy bob(shared, u"Bob"_s);
    const QString sun = ann.tag(ann.type({100, 100}, u"sun"_s));
    const QString rain = ann.tag(ann.type({500, 400}, u"rain"_s));
    ann.program.document().addLink(sun, rain);
    ann.type({300, 500}, u"snow"_s);
    ASSERT_TRUE(bob.poll());
    ASSERT_EQ(bob.texts(), QStringList({u"rain"_s, u"snow"_s, u"sun"_s}));
    ASSERT_EQ(bob.linksShown(), 1);

    // A network share's cache shows the sun's record cut short for a moment;
    // the snow's record is really gone.
    const QString sunRecord = common::joinPath(shared, sun + u".txt"_s);
    QFile file(sunRecord);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(whole.left(whole.size() / 3));
    file.close();
    ASSERT_TRUE(QFile::remove(common::joinPath(shared, ann.tag(ann.slotOf(u"snow"_s)) + u".txt"_s)));

    bob.program.changePoll().tidyUp();
    EXPECT_EQ(bob.texts(), QStringList({u"rain"_s, u"sun"_s}));
    EXPECT_EQ(bob.linksShown(), 1);

    // Whole again, and changed: the next poll reads it.
    ann.retype(u"sun"_s, u"the Sun"_s);
    ASSERT_TRUE(bob.poll());
    EXPECT_EQ(bob.texts(), QStringList({u"rain"_s, u"the Sun"_s}));
}

TEST_F(SharedFolder, AChangeNoticeStartsAPollAndOwnWritesDoNot)
{
    Copy ann(shared, u"Ann"_s);
    Copy bob(shared, u"Bob"_s);
    collab::PollSchedule &schedule = ann.program.pollSchedule();
    schedule.setWanted(true);
    EXPECT_EQ(schedule.watched(), shared);

    // Ann's copy has read the folder; then Ann's own write: its notice
    // starts nothing. (The timer, which any write starts, is kept out of
    // this.)
    ann.program.changePoll().tick(500);
    ASSERT_EQ(ann.program.changePoll().counts().passes, 1);
    ann.type({100, 100}, u"sun"_s);
    schedule.timer().stop();
    QTest::qWait(collab::PollSchedule::kNoticeWaitMs * 4);
    EXPECT_EQ(ann.program.changePoll().counts().passes, 1);

    // Bob's write: Ann's copy reads it with no timer running.
    bob.type({300, 300}, u"rain"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ann.slotOf(u"rain"_s) != 0; }, 5000));
    EXPECT_FALSE(schedule.timer().isActive());
    EXPECT_EQ(ann.program.changePoll().counts().passes, 2);

    // Bob writes just before Ann does: the notice of both is not Ann's alone.
    bob.type({300, 100}, u"hail"_s);
    ann.type({100, 300}, u"fog"_s);
    schedule.timer().stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ann.slotOf(u"hail"_s) != 0; }, 5000));

    // The share comes back as another folder of the same name (mounted
    // again): its notices are heard once the poll has found it back.
    goAway();
    EXPECT_FALSE(ann.poll());
    ASSERT_TRUE(QDir().mkpath(shared));
    for (const QString &file : QDir(away).entryList(QDir::Files))
        ASSERT_TRUE(QFile::rename(QDir(away).filePath(file), QDir(shared).filePath(file)));
    ASSERT_TRUE(QDir(away).removeRecursively());
    schedule.follow();
    QTest::qWait(1200); // two ticks
    EXPECT_FALSE(ann.program.changePoll().folderAway());
    schedule.timer().stop();
    bob.type({500, 100}, u"snow"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ann.slotOf(u"snow"_s) != 0; }, 5000));
    EXPECT_FALSE(schedule.timer().isActive());

    schedule.setWanted(false);
    EXPECT_TRUE(schedule.watched().isEmpty());
}

} // namespace
