// A pupil's map survives a data folder that cannot be written, a save
// dialog cancelled after "Save?", a save that fails, and files that are no
// map: each ends with the map on the page or in a file, never lost.
#include "app/program.h"

#include "common/textfile.h"
#include "storage/ziparchive.h"
#include "tests/support/files.h"
#include "tests/app/recordingprompts.h"
#include "tests/support/mapcontents.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using view::Answer;

namespace {

using testsupport::RecordingPrompts;
using Outcome = app::Program::SaveOutcome;

constexpr auto put = testsupport::writeFile;

using testsupport::ideaTexts;

// Spoils the bytes of each entry of the archive whose data begins with
// `start` (every entry when it is empty), so that its checksum fails.
void damageEntries(const QString &path, const QByteArray &start = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const auto number = [&](qsizetype at, int width) {
        qsizetype v = 0;
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | quint8(bytes[at + i]);
        return v;
    };
    int damaged = 0;
    // Local headers, one after the other: name and extra field lengths at
    // 26 and 28, the data after the 30 bytes and those two.
    for (qsizetype at = 0; bytes.mid(at, 4) == "PK\x03\x04";) {
        const qsizetype data = at + 30 + number(at + 26, 2) + number(at + 28, 2);
        const qsizetype size = number(at + 18, 4);
        if (size > 0 && (start.isEmpty() || bytes.mid(data, start.size()) == start)) {
            bytes[data + size - 1] = char(bytes[data + size - 1] ^ 0x20);
            ++damaged;
        }
        at = data + size;
    }
    ASSERT_GT(damaged, 0);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// One pupil's copy in a program folder of its own, with the pupil's own
// data folder (XDG_DATA_HOME) in the same temporary folder. A data path or
// data home under a regular file can be neither made nor written, even by
// root.
class Pupil
{
public:
    explicit Pupil(const QString &root, const QStringList &settings = {})
        : m_root(root), program(QDir(root).filePath(u"program"_s))
    {
        QDir().mkpath(program.programFolder());
        qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(root).filePath(u"home/.local/share"_s)));
        EXPECT_TRUE(common::writeTextFileLines(program.settingsFilePath(),
                                               QStringList{u"SaveDir="_s + saves()} + settings));
        program.readSettingsFile();
        program.setPrompts(&prompts);
        program.seedRandom();
        program.view().pageSize = {800, 600};
        program.settleDataFolder();
        program.workingFolder().localDataFolder = program.workingFolder().path;
        QDir().mkpath(saves());
    }
    ~Pupil() { qunsetenv("XDG_DATA_HOME"); }

    QString saves() const { return QDir(m_root).filePath(u"saves"_s); }
    int type(QPointF at, const QString &text) { return testsupport::typeIdea(program.document(), at, text); }
    // The ideas another copy finds in a map file.
    QStringList ideasIn(const QString &mapFile) { return testsupport::ideasInMapFile(mapFile); }

private:
    QString m_root;

public:
    app::Program program;
    RecordingPrompts prompts{program};
};

// Where the map is kept when the program's data folder cannot be used.
TEST(UnwritableDataFolder, TheMapMovesToThePupilsOwnFolderAndComesBackNextStart)
{
    QTemporaryDir root;
    put(root.filePath(u"blocked"_s), "a file, not a folder");
    const QStringList settings = {u"DataPath="_s + root.filePath(u"blocked/data"_s)};
    const QString own = root.filePath(u"home/.local/share/mindloom/data"_s);
    {
        Pupil pupil(root.path(), settings);
        EXPECT_EQ(pupil.program.workingFolder().path, own);
        EXPECT_TRUE(pupil.program.dataFolderWritable());
        pupil.type({100, 100}, u"volcano"_s);
        pupil.type({400, 300}, u"lava"_s);
        EXPECT_EQ(QDir(own).entryList({u"n*.txt"_s}, QDir::Files).size(), 2);
        EXPECT_TRUE(pupil.program.mapKeptInDataFolder());
    }
    Pupil again(root.path(), settings);
    again.program.changePoll().lookForNewNodeData();
    EXPECT_EQ(ideaTexts(again.program), QStringList({u"lava"_s, u"volcano"_s}));
}

TEST(UnwritableDataFolder, TheErrorLogFollowsWhenItCannotBeWrittenBesideTheProgram)
{
    QTemporaryDir root;
    QDir().mkpath(root.filePath(u"program/errors.txt"_s));
    Pupil pupil(root.path(), {u"write2ErrorFile=True"_s});
    pupil.program.reportError(u"saveIdeaData"_s, u"Disk full"_s);
    const QStringList log =
        common::readTextFileLines(root.filePath(u"home/.local/share/mindloom/errors.txt"_s)).value_or(QStringList());
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].endsWith(u"saveIdeaData - Disk full"_s));
}

TEST(UnwritableDataFolder, WithNoFolderAtAllTheMapIsSavedFromMemory)
{
    QTemporaryDir root;
    put(root.filePath(u"blocked"_s), "a file, not a folder");
    put(root.filePath(u"home"_s), "no home folder either");
    Pupil pupil(root.path(), {u"DataPath="_s + root.filePath(u"blocked/data"_s)});
    EXPECT_FALSE(pupil.program.dataFolderWritable());
    QSignalSpy notices(&pupil.program.document(), &edit::MapDocument::lastingNotice);

    pupil.type({100, 100}, u"volcano"_s);
    pupil.type({400, 300}, u"lava"_s);
    // one notice, however many records fail
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), storage::Records::notKeptNotice());
    EXPECT_TRUE(pupil.program.workingFolder().mapChanged);
    EXPECT_FALSE(pupil.program.mapKeptInDataFolder());

    // Exit offers "Save?"; "No" keeps the map as unsaved.mlm, built from the
    // page, and says where it went
    pupil.prompts.exitAnswer = Answer::Yes;
    pupil.prompts.saveAnswer = Answer::No;
    EXPECT_TRUE(pupil.program.exitProgram());
    EXPECT_EQ(pupil.prompts.saveQuestions, 1);
    const QString unsaved = pupil.saves() + u"/unsaved.mlm"_s;
    EXPECT_EQ(pupil.prompts.shown, QStringList({u"Your map was kept as unsaved.mlm in "_s + pupil.saves() + u"."_s}));
    EXPECT_EQ(pupil.ideasIn(unsaved), QStringList({u"lava"_s, u"volcano"_s}));

    // at the end of the desktop session nothing is asked, and the map that
    // only the page holds is kept all the same
    ASSERT_TRUE(QFile::remove(unsaved));
    pupil.type({600, 100}, u"ash"_s);
    const int asked = pupil.prompts.saveQuestions + int(pupil.prompts.shown.size());
    pupil.program.keepMapAtSessionEnd();
    EXPECT_EQ(pupil.prompts.saveQuestions + int(pupil.prompts.shown.size()), asked);
    EXPECT_EQ(pupil.ideasIn(unsaved), QStringList({u"ash"_s, u"lava"_s, u"volcano"_s}));
}

TEST(MapFiles, ARecordMissingFromTheFolderIsSavedFromThePage)
{
    QTemporaryDir root;
    Pupil pupil(root.path());
    const int sun = pupil.type({100, 100}, u"sun"_s);
    pupil.type({400, 300}, u"moon"_s);
    const QString record = pupil.program.records().recordPath(pupil.program.ideas().idea(sun)->tag);
    const QByteArray written = [&] {
        QFile f(record);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_TRUE(QFile::remove(record));
    ASSERT_EQ(pupil.program.document().recordsNotInFolder().size(), 1);
    EXPECT_EQ(pupil.program.document().recordsNotInFolder().at(0).second, written);

    const QString map = pupil.saves() + u"/sky.mlm"_s;
    ASSERT_TRUE(pupil.program.saveMapFile(map, 0xFFFFFF));
    EXPECT_EQ(pupil.ideasIn(map), QStringList({u"moon"_s, u"sun"_s}));
}

// How "Save?" ends decides whether the map may go: only a map in a file
// (or one that needed no saving) is replaced or left behind at exit.
struct SaveCase {
    const char *what;
    Answer answer;
    // The save dialog's choice: a name under the save folder and a type;
    // no name is the pupil cancelling.
    QString name;
    app::SaveType type;
    bool saveFolderWritable;
    Outcome expected;
    // The file that then holds the map, under the save folder.
    QString file;
};

class SaveOffer : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveOffer, OnlyAMapInAFileLetsTheMapGo)
{
    const SaveCase &c = GetParam();
    QTemporaryDir root;
    Pupil pupil(root.path());
    if (!c.saveFolderWritable) {
        put(root.filePath(u"not-a-folder"_s), "x");
        pupil.program.settings().saveFolder = root.filePath(u"not-a-folder"_s);
    }
    pupil.type({100, 100}, u"volcano"_s);
    pupil.prompts.saveAnswer = c.answer;
    if (!c.name.isEmpty())
        pupil.prompts.choice = app::Prompts::SaveChoice{pupil.saves() + u'/' + c.name, c.type};

    EXPECT_EQ(pupil.program.offerSave(), c.expected) << c.what;
    EXPECT_EQ(pupil.program.workingFolder().mapChanged, c.expected != Outcome::Saved) << c.what;
    if (!c.file.isEmpty()) {
        EXPECT_EQ(pupil.ideasIn(pupil.saves() + u'/' + c.file), QStringList({u"volcano"_s})) << c.what;
    }
    EXPECT_EQ(ideaTexts(pupil.program), QStringList({u"volcano"_s})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveOffer,
                         testing::Values(SaveCase{"named without its extension", Answer::Yes, u"volcanoes"_s,
                                                  app::SaveType::Map, true, Outcome::Saved, u"volcanoes.mlm"_s},
                                         SaveCase{"named with it", Answer::Yes, u"rocks.MLM"_s, app::SaveType::Map,
                                                  true, Outcome::Saved, u"rocks.MLM"_s},
                                         SaveCase{"save dialog cancelled", Answer::Yes, QString(), app::SaveType::Map,
                                                  true, Outcome::Cancelled, QString()},
                                         SaveCase{"a type that writes no map", Answer::Yes, u"list"_s,
                                                  app::SaveType::List, true, Outcome::Cancelled, QString()},
                                         SaveCase{"declined", Answer::No, QString(), app::SaveType::Map, true,
                                                  Outcome::Saved, u"unsaved.mlm"_s},
                                         SaveCase{"closed with N", Answer::Dismissed, QString(), app::SaveType::Map,
                                                  true, Outcome::Saved, u"unsaved.mlm"_s},
                                         SaveCase{"declined, save folder unusable", Answer::No, QString(),
                                                  app::SaveType::Map, false, Outcome::Failed, QString()}));

TEST(SaveOffer, ExitGoesOnAfterAFailedSaveOnlyWhenTheDataFolderKeepsTheMap)
{
    QTemporaryDir root;
    put(root.filePath(u"not-a-folder"_s), "x");
    Pupil pupil(root.path());
    pupil.program.settings().saveFolder = root.filePath(u"not-a-folder"_s);
    pupil.type({100, 100}, u"volcano"_s);
    pupil.prompts.exitAnswer = Answer::Yes;

    // cancelled: back to the map, the settings not written
    pupil.prompts.saveAnswer = Answer::Yes;
    QFile::remove(pupil.program.settingsFilePath());
    EXPECT_FALSE(pupil.program.exitProgram());
    EXPECT_FALSE(pupil.program.workingFolder().busy);
    EXPECT_FALSE(QFile::exists(pupil.program.settingsFilePath()));

    // unsaved.mlm cannot be written, but the next start finds the map
    pupil.prompts.saveAnswer = Answer::No;
    EXPECT_TRUE(pupil.program.exitProgram());

    // with the map kept nowhere, the pupil is asked, and has the last word;
    // the question's default button keeps the map
    ASSERT_TRUE(QFile::remove(pupil.program.records().recordPath(pupil.program.ideas().idea(1)->tag)));
    pupil.prompts.yesNoAnswer = Answer::No;
    EXPECT_FALSE(pupil.program.exitProgram());
    EXPECT_TRUE(pupil.prompts.questions.isEmpty());
    ASSERT_EQ(pupil.prompts.safeQuestions.size(), 1);
    EXPECT_TRUE(pupil.prompts.safeQuestions[0].endsWith(u"Leave anyway and lose it?"_s));
    pupil.prompts.yesNoAnswer = Answer::Yes;
    EXPECT_TRUE(pupil.program.exitProgram());
}

TEST(SaveOffer, AFileThatExistsIsReplacedOnlyWhenThePupilSaysSo)
{
    QTemporaryDir root;
    Pupil pupil(root.path());
    pupil.type({100, 100}, u"volcano"_s);
    const QString older = pupil.saves() + u"/volcanoes.mlm"_s;
    put(older, "an older map");
    // typed without its extension: the question names the file really written
    pupil.prompts.choice = app::Prompts::SaveChoice{pupil.saves() + u"/volcanoes"_s, app::SaveType::Map};
    pupil.prompts.yesNoAnswer = Answer::No;
    EXPECT_EQ(pupil.program.showSaveDialog(), Outcome::Cancelled);
    EXPECT_EQ(pupil.prompts.questions, QStringList({u"volcanoes.mlm already exists.\rDo you want to replace it?"_s}));
    EXPECT_EQ(pupil.ideasIn(older), QStringList({u"<not opened>"_s}));
    pupil.prompts.yesNoAnswer = Answer::Yes;
    EXPECT_EQ(pupil.program.showSaveDialog(), Outcome::Saved);
    EXPECT_EQ(pupil.ideasIn(older), QStringList({u"volcano"_s}));
}

TEST(SaveOffer, OpeningAnotherMapOffersToSaveTheChangedOneFirst)
{
    QTemporaryDir root;
    Pupil pupil(root.path());
    pupil.type({100, 100}, u"sun"_s);
    const QString sky = pupil.saves() + u"/sky.mlm"_s;
    ASSERT_TRUE(pupil.program.saveMapFile(sky, 0xFFFFFF));
    pupil.type({300, 300}, u"moon"_s);
    ASSERT_TRUE(pupil.program.workingFolder().mapChanged);

    // a file that is no map asks nothing
    put(pupil.saves() + u"/notes.mlm"_s, "not a map");
    pupil.prompts.openChoice = pupil.saves() + u"/notes.mlm"_s;
    pupil.program.showOpenDialog();
    EXPECT_EQ(pupil.prompts.saveQuestions, 0);
    // "Yes", then the save dialog cancelled: the changed map stays
    pupil.prompts.openChoice = sky;
    pupil.prompts.saveAnswer = Answer::Yes;
    pupil.program.showOpenDialog();
    EXPECT_EQ(pupil.prompts.saveQuestions, 1);
    EXPECT_EQ(ideaTexts(pupil.program), QStringList({u"moon"_s, u"sun"_s}));
    // "No": kept as unsaved.mlm, then replaced
    pupil.prompts.saveAnswer = Answer::No;
    pupil.program.showOpenDialog();
    EXPECT_EQ(ideaTexts(pupil.program), QStringList({u"sun"_s}));
    EXPECT_EQ(pupil.ideasIn(pupil.saves() + u"/unsaved.mlm"_s), QStringList({u"moon"_s, u"sun"_s}));
}

// Every way that replaces the map offers "Save?" first: cancelling the save
// dialog keeps the map, "No" keeps it as unsaved.mlm and lets it go.
struct ReplaceCase {
    const char *what;
    // Replaces the map in the pupil's copy; the folder holds a map file
    // "sky.mlm" with the idea "sun" and a shared map "Space".
    std::function<void(app::Program &, const QString &folder)> replace;
    QStringList ideasAfter;
    bool sharedAfter;
};

class ReplacingTheMap : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplacingTheMap, OffersSaveFirst)
{
    const ReplaceCase &c = GetParam();
    QTemporaryDir root;
    const QString files = root.filePath(u"files"_s);
    ASSERT_TRUE(QDir().mkpath(files));
    {
        Pupil maker(root.filePath(u"maker"_s));
        maker.type({100, 100}, u"sun"_s);
        ASSERT_TRUE(maker.program.saveMapFile(files + u"/sky.mlm"_s, 0xFFFFFF));
    }
    ASSERT_TRUE(QDir().mkpath(files + u"/Space"_s));
    ASSERT_TRUE(app::Program::writeSharedMarkers(files + u"/Space"_s));
    Pupil pupil(root.path());
    pupil.type({300, 300}, u"volcano"_s);

    // "Yes", then the save dialog cancelled: nothing changes
    pupil.prompts.saveAnswer = Answer::Yes;
    c.replace(pupil.program, files);
    EXPECT_EQ(pupil.prompts.saveQuestions, 1) << c.what;
    EXPECT_EQ(ideaTexts(pupil.program), QStringList({u"volcano"_s})) << c.what;
    EXPECT_FALSE(pupil.program.access().sharedMode) << c.what;
    EXPECT_TRUE(pupil.program.workingFolder().mapChanged) << c.what;

    // "No": kept as unsaved.mlm, then replaced
    pupil.prompts.saveAnswer = Answer::No;
    c.replace(pupil.program, files);
    EXPECT_EQ(pupil.prompts.saveQuestions, 2) << c.what;
    EXPECT_EQ(pupil.ideasIn(pupil.saves() + u"/unsaved.mlm"_s), QStringList({u"volcano"_s})) << c.what;
    EXPECT_EQ(ideaTexts(pupil.program), c.ideasAfter) << c.what;
    EXPECT_EQ(pupil.program.access().sharedMode, c.sharedAfter) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReplacingTheMap,
    testing::Values(
        ReplaceCase{"a map file named on the command line",
                    [](app::Program &p, const QString &files) { p.openMapFile(files + u"/sky.mlm"_s); },
                    {u"sun"_s}, false},
        ReplaceCase{"a shared map's join in.mlm",
                    [](app::Program &p, const QString &files) { p.openMapFile(files + u"/Space/join in.mlm"_s); },
                    {}, true},
        ReplaceCase{"a template", [](app::Program &p, const QString &files) { p.openTemplate(files + u"/sky.mlm"_s); },
                    {u"sun"_s}, false},
        // the new map's first idea is open for typing, still without text
        ReplaceCase{"a new map", [](app::Program &p, const QString &) { p.newMap(); }, {QString()}, false}));

// "No" to "Save?" a second time: unsaved.mlm is the newest map, and the one
// the pupil was told was kept there stays beside it under its time.
TEST(SaveOffer, ASecondNoKeepsTheFirstUnsavedMapBesideIt)
{
    QTemporaryDir root;
    Pupil pupil(root.path());
    const QString unsaved = pupil.saves() + u"/unsaved.mlm"_s;
    pupil.prompts.saveAnswer = Answer::No;
    pupil.type({100, 100}, u"volcano"_s);
    ASSERT_EQ(pupil.program.offerSave(), Outcome::Saved);
    const QDateTime written(QDate(2024, 5, 3), QTime(14, 22, 5));
    {
        QFile first(unsaved);
        ASSERT_TRUE(first.open(QIODevice::ReadWrite));
        ASSERT_TRUE(first.setFileTime(written, QFileDevice::FileModificationTime));
    }

    pupil.type({400, 300}, u"lava"_s);
    ASSERT_EQ(pupil.program.offerSave(), Outcome::Saved);
    EXPECT_EQ(pupil.ideasIn(unsaved), QStringList({u"lava"_s, u"volcano"_s}));
    EXPECT_EQ(pupil.ideasIn(pupil.saves() + u"/unsaved 2024-05-03 14-22-05.mlm"_s), QStringList({u"volcano"_s}));
    EXPECT_EQ(pupil.prompts.shown.last(), u"Your map was kept as unsaved.mlm in "_s + pupil.saves() + u"."_s);

    // the newest twenty are kept; the pupil's own files are never touched
    const QStringList own = {u"unsaved ideas.mlm"_s, u"unsaved 2019.mlm"_s, u"unsaved 2019-01-01 10-00-00.txt"_s};
    for (const QString &name : own)
        put(pupil.saves() + u'/' + name, "the pupil's own");
    for (int day = 1; day <= 25; ++day)
        put(pupil.saves() + u"/unsaved 2020-01-%1 08-00-00.mlm"_s.arg(day, 2, 10, QChar(u'0')), "older");
    pupil.type({600, 100}, u"ash"_s);
    ASSERT_EQ(pupil.program.offerSave(), Outcome::Saved);
    EXPECT_EQ(pupil.ideasIn(unsaved), QStringList({u"ash"_s, u"lava"_s, u"volcano"_s}));
    const QStringList dated = QDir(pupil.saves()).entryList({u"unsaved 20*-*.mlm"_s}, QDir::Files, QDir::Name);
    ASSERT_EQ(dated.size(), 20);
    // the 2020 ones from the 8th on, and the two of 2024, newest last
    EXPECT_EQ(dated.first(), u"unsaved 2020-01-08 08-00-00.mlm"_s);
    EXPECT_EQ(dated.at(18), u"unsaved 2024-05-03 14-22-05.mlm"_s);
    EXPECT_EQ(pupil.ideasIn(pupil.saves() + u'/' + dated.last()), QStringList({u"lava"_s, u"volcano"_s}));
    for (const QString &name : own)
        EXPECT_TRUE(QFile::exists(pupil.saves() + u'/' + name)) << name.toStdString();
}

TEST(SaveOffer, TheChosenTypesExtensionIsAddedWhenMissing)
{
    using app::SaveType;
    const std::tuple<QString, SaveType, QString> cases[] = {
        {u"/m/volcanoes"_s, SaveType::Map, u"/m/volcanoes.mlm"_s},
        {u"/m/volcanoes.mlm"_s, SaveType::Map, u"/m/volcanoes.mlm"_s},
        {u"/m/OLD.MLM"_s, SaveType::Collaborative, u"/m/OLD.MLM"_s},
        {u"/m/trip.v2"_s, SaveType::Map, u"/m/trip.v2.mlm"_s},
        {u"/m/Mr. Lee's map"_s, SaveType::Map, u"/m/Mr. Lee's map.mlm"_s},
        {u"/m/sky"_s, SaveType::Png, u"/m/sky.png"_s},
        {u"/m/story"_s, SaveType::Text, u"/m/story.rtf"_s}};
    for (const auto &[path, type, expected] : cases)
        EXPECT_EQ(app::Program::withExtension(path, type), expected) << path.toStdString();
}

// Files that are no map leave the map on the page and in the folder as
// they were, and say so.
TEST(OpeningAMapFile, WhatIsNoMapLeavesTheMapAlone)
{
    QTemporaryDir root;
    Pupil pupil(root.path());
    pupil.type({100, 100}, u"volcano"_s);
    pupil.type({400, 300}, u"lava"_s);
    const QString data = pupil.program.workingFolder().path;
    const QStringList before = QDir(data).entryList(QDir::Files);
    pupil.program.setUnpackLimits({100000, 50});

    const QString folder = root.filePath(u"files"_s);
    put(folder + u"/text.mlm"_s, "just some text");
    put(folder + u"/empty.mlm"_s, QByteArray());
    QDir().mkpath(folder + u"/a folder.mlm"_s);
    // a sound archive that unpacks beyond the limits, and one with an entry
    // that could land outside the folder
    const auto archive = [&](const QString &name, const QList<std::pair<QString, QByteArray>> &entries) {
        storage::ZipArchive zip;
        ASSERT_TRUE(zip.create(folder + u'/' + name));
        for (const auto &[entry, bytes] : entries)
            ASSERT_TRUE(zip.appendBytes(entry, bytes));
        ASSERT_TRUE(zip.write());
    };
    archive(u"big.mlm"_s, {{u"n1.txt"_s, "\"a\"\r\n"}, {u"n1.bmp"_s, QByteArray(200000, 'b')}});
    archive(u"outside.mlm"_s, {{u"n1.txt"_s, "\"a\"\r\n"}, {u"../n2.txt"_s, "\"b\"\r\n"}});
    // no entry at all, none a map has, and every one damaged: nothing of a
    // map to open
    archive(u"blank.mlm"_s, {});
    archive(u"foreign.mlm"_s, {{u"readme.md"_s, "# Holiday"}, {u"photo.jpg"_s, QByteArray(3000, 'j')}});
    archive(u"damaged.mlm"_s, {{u"n1.txt"_s, "\"a\"\r\n"}, {u"c2.txt"_s, "\"n1\"\r\n\"n3\"\r\n"},
                               {u"bgcol.bin"_s, "\"255\"\r\n"}});
    damageEntries(folder + u"/damaged.mlm"_s);

    for (const QString &name : {u"missing.mlm"_s, u"text.mlm"_s, u"empty.mlm"_s, u"a folder.mlm"_s, u"big.mlm"_s,
                                u"outside.mlm"_s, u"blank.mlm"_s, u"foreign.mlm"_s, u"damaged.mlm"_s}) {
        pupil.prompts.shown.clear();
        bool opened = true;
        pupil.program.openMapFile(folder + u'/' + name, &opened);
        EXPECT_FALSE(opened) << name.toStdString();
        EXPECT_EQ(pupil.prompts.shown, QStringList({app::Program::openErrorText()})) << name.toStdString();
        EXPECT_EQ(ideaTexts(pupil.program), QStringList({u"lava"_s, u"volcano"_s})) << name.toStdString();
        EXPECT_EQ(QDir(data).entryList(QDir::Files), before) << name.toStdString();
        // nothing of it stays behind, hidden or not
        EXPECT_EQ(QDir(data).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot), before)
            << name.toStdString();
    }
}

// A map with some damaged entries opens what can be read, and says so.
TEST(OpeningAMapFile, APartlyDamagedMapOpensWhatCanBeRead)
{
    QTemporaryDir root;
    Pupil maker(root.path() + u"/maker"_s);
    maker.type({100, 100}, u"volcano"_s);
    maker.type({400, 300}, u"lava"_s);
    const QString map = maker.saves() + u"/volcano.mlm"_s;
    ASSERT_TRUE(maker.program.saveMapFile(map, 0xFFFFFF));
    damageEntries(map, "\"lava\"");

    Pupil pupil(root.path() + u"/pupil"_s);
    pupil.type({200, 200}, u"old idea"_s);
    bool opened = false;
    pupil.program.openMapFile(map, &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(ideaTexts(pupil.program), QStringList({u"volcano"_s}));
    // after the word that the changed map was kept
    ASSERT_FALSE(pupil.prompts.shown.isEmpty());
    EXPECT_EQ(pupil.prompts.shown.last(), app::Program::partlyReadText());
    EXPECT_EQ(pupil.prompts.shown.count(app::Program::partlyReadText()), 1);
}

// A data folder may be one where the pupil keeps other files, such as the
// documents folder: starting, saving and opening a map touch only the
// program's own files there, and a map file brings in only a map's files.
TEST(DataFolderWithOtherFiles, OnlyTheProgramsOwnFilesAreTouched)
{
    QTemporaryDir root;
    const QString documents = root.filePath(u"Documents"_s);
    Pupil pupil(root.path(), {u"DataPath="_s + documents});
    ASSERT_EQ(pupil.program.workingFolder().path, documents);
    const QList<std::pair<QString, QByteArray>> own = {
        {u"homework.txt"_s, "my homework"}, {u"holiday.bmp"_s, "BM a picture"}, {u"song.wav"_s, "RIFF a song"},
        {u"report.ptx"_s, "a report"},     {u"game.bin"_s, "a saved game"},    {u"letter.rtf"_s, "{\\rtf1 dear}"},
        {u"n12 notes.txt"_s, "notes"},     {u"N5.TXT"_s, "shouting"}};
    for (const auto &[name, bytes] : own)
        put(QDir(documents).filePath(name), bytes);
    const auto pupilsFiles = [&] {
        QStringList found;
        for (const auto &[name, bytes] : own) {
            QFile file(QDir(documents).filePath(name));
            found << name + u' ' + QString::fromLatin1(file.open(QIODevice::ReadOnly) ? file.readAll() : "<gone>");
        }
        return found;
    };
    const QStringList before = pupilsFiles();

    // a map with a picture, a sound, a background, text and an export's
    // hand-over file
    const int sun = pupil.type({100, 100}, u"sun"_s);
    const QString tag = pupil.program.ideas().idea(sun)->tag;
    for (const QString &name : {tag + u".bmp"_s, tag + u".wav"_s, u"backpic.bmp"_s, u"rtf.rtf"_s, u"infopw.ptx"_s})
        put(QDir(documents).filePath(name), "the map's");

    // saved: none of the pupil's files goes into the map file
    const QString sky = pupil.saves() + u"/sky.mlm"_s;
    ASSERT_TRUE(pupil.program.saveMapFile(sky, 0xFFFFFF));
    QTemporaryDir unpacked;
    {
        storage::ZipArchive archive;
        ASSERT_TRUE(archive.open(sky));
        archive.extractAll(unpacked.path());
    }
    QStringList packed = QDir(unpacked.path()).entryList(QDir::Files);
    QStringList expected = {tag + u".txt"_s, tag + u".bmp"_s, tag + u".wav"_s, u"backpic.bmp"_s, u"rtf.rtf"_s,
                            u"bgcol.bin"_s};
    packed.sort();
    expected.sort();
    EXPECT_EQ(packed, expected);

    // New: the map's files go, the pupil's stay
    pupil.program.newMap();
    EXPECT_EQ(pupilsFiles(), before);
    QStringList left = QDir(documents).entryList(QDir::Files | QDir::Hidden);
    for (const auto &[name, bytes] : own)
        left.removeOne(name);
    EXPECT_EQ(left, QStringList());

    // Open: a map file that also carries files no map has brings in only the
    // map's
    const QString carrying = pupil.saves() + u"/carrying.mlm"_s;
    {
        storage::ZipArchive archive;
        ASSERT_TRUE(archive.create(carrying));
        archive.setBaseFolder(unpacked.path());
        ASSERT_TRUE(archive.appendFiles(u"*"_s));
        for (const QString &name : {u"readme.md"_s, u"photo.jpg"_s, u"a.dat"_s, u"b.dat"_s, u"c.dat"_s})
            ASSERT_TRUE(archive.appendBytes(name, QByteArray(5000, 'f')));
        ASSERT_TRUE(archive.write());
    }
    bool opened = false;
    pupil.program.openMapFile(carrying, &opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(ideaTexts(pupil.program), QStringList({u"sun"_s}));
    EXPECT_EQ(pupilsFiles(), before);
    left = QDir(documents).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const auto &[name, bytes] : own)
        left.removeOne(name);
    left.sort();
    EXPECT_EQ(left, expected);
}

} // namespace
