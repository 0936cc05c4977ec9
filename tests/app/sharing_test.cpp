// Starting, joining and leaving a shared map, and the pupil's name, with the
// dialogs answered by a recording stand-in.
#include "app/program.h"
#include "common/textfile.h"
#include "settings/teacherpassword.h"
#include "storage/pictures.h"
#include "storage/wavefile.h"
#include "tests/app/recordingprompts.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::RecordingPrompts;
using view::Answer;

namespace {

// The exact text of both marker files; the tests write it themselves so that listing and joining
// do not depend on the program's own marker writer.
const QString kMarkerLine = u"This file is just here to tell mindloom this is a shared mindloom folder."_s;

// Each test gets its own temporary folder holding a "shared" root and a "data" folder;
// setUpSharingCopy connects program and prompts to them, with any extraSettings that a subclass
// set before SetUp.
class Sharing : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(root());
        // extraSettings is read here, so a subclass must fill it before calling this SetUp.
        testsupport::setUpSharingCopy(program, prompts, root(), folder.filePath(u"data"_s), extraSettings);
    }
    QString root() const { return folder.filePath(u"shared"_s); }
    void makeMap(const QString &name, bool marked)
    {
        QDir().mkpath(root() + u'/' + name);
        // An unmarked folder is a plain folder, not a map.
        if (marked) {
            ASSERT_TRUE(common::writeTextFileLines(root() + u'/' + name + u"/mindloom.bin"_s, {kMarkerLine}));
        }
    }
    // Returns the slot of the new idea, which the tests use to look the idea up.
    int type(QPointF at, const QString &text) { return testsupport::typeIdea(program.document(), at, text); }
    QStringList filesIn(const QString &path, const QString &pattern = u"*"_s) const
    {
        // Only names are returned, in QDir's default order, by name with case ignored.
        return QDir(path).entryList({pattern}, QDir::Files);
    }

    QTemporaryDir folder;
    QStringList extraSettings;
    app::Program program{folder.path()};
    RecordingPrompts prompts{program};
};

TEST_F(Sharing, OnlyMarkedFoldersAreListedAndTheChosenOneIsJoined)
{
    makeMap(u"a-volcanoes"_s, true);
    makeMap(u"b-unmarked"_s, false);
    makeMap(u"c-rivers"_s, true);
    // a marked folder elsewhere, linked into the shared folder
    QDir().mkpath(folder.filePath(u"elsewhere"_s));
    ASSERT_TRUE(common::writeTextFileLines(folder.filePath(u"elsewhere/mindloom.bin"_s), {kMarkerLine}));
    // A symbolic link to a marked folder outside the root; it must not be listed even though its
    // target holds a marker.
    ASSERT_TRUE(QFile::link(folder.filePath(u"elsewhere"_s), root() + u"/b-linked"_s));
    // Listed alphabetically, with both the unmarked folder and the link left out.
    EXPECT_EQ(app::Program::sharedMapNames(root()), QStringList({u"a-volcanoes"_s, u"c-rivers"_s}));

    // An idea typed before joining, to show that joining clears the page.
    type({100, 100}, u"mine"_s);
    ASSERT_TRUE(program.joinSharedFolder(u"c-rivers"_s));
    EXPECT_EQ(program.workingFolder().path, root() + u"/c-rivers"_s);
    EXPECT_TRUE(program.access().sharedMode);
    EXPECT_TRUE(program.pollSchedule().wanted());
    // the page was cleared, and with it the local folder
    EXPECT_EQ(program.ideas().numideas(), 0);
    EXPECT_TRUE(filesIn(program.workingFolder().localDataFolder, u"n*.txt"_s).isEmpty());
    // an unlisted folder cannot be joined by name
    EXPECT_FALSE(program.joinSharedFolder(u"b-unmarked"_s));
    EXPECT_FALSE(program.joinSharedFolder(u"b-linked"_s));
    // "../data" names the fixture's own data folder beside the root; it is refused as it is not a
    // listed map.
    EXPECT_FALSE(program.joinSharedFolder(u"../data"_s));
}

TEST_F(Sharing, ANewMapGetsItsFolderAndMarkers)
{
    type({100, 100}, u"kept"_s);
    // Names that are no plain folder name, or taken, change nothing.
    makeMap(u"taken"_s, true);
    // An empty name is reported as FolderExists, not BadName; each path form is BadName.
    const QList<std::pair<QString, app::Program::NewSharedMap>> refused = {
        {u""_s, app::Program::NewSharedMap::FolderExists},
        {u"taken"_s, app::Program::NewSharedMap::FolderExists},
        {u"../escape"_s, app::Program::NewSharedMap::BadName},
        {u"a/b"_s, app::Program::NewSharedMap::BadName},
        {u"a\\b"_s, app::Program::NewSharedMap::BadName},
        {u".."_s, app::Program::NewSharedMap::BadName},
    };
    for (const auto &[name, outcome] : refused) {
        EXPECT_EQ(program.startSharedMap(name), outcome) << name.toStdString();
        EXPECT_FALSE(program.access().sharedMode);
        // A refused name must leave the pupil's one idea on the page.
        EXPECT_EQ(program.ideas().numideas(), 1) << "the pupil's map was cleared for " << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"escape"_s)));

    ASSERT_EQ(program.startSharedMap(u"Weather"_s), app::Program::NewSharedMap::Started);
    const QString map = root() + u"/Weather"_s;
    EXPECT_EQ(program.workingFolder().path, map);
    EXPECT_TRUE(program.access().sharedMode);
    for (const QString &marker : {u"mindloom.bin"_s, u"join in.mlm"_s}) {
        QFile file(map + u'/' + marker);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Each marker holds the marker line ended by CR LF.
        EXPECT_EQ(file.readAll(), kMarkerLine.toUtf8() + "\r\n");
    }
    EXPECT_TRUE(app::Program::sharedMapNames(root()).contains(u"Weather"_s));
}

TEST_F(Sharing, OpeningTheJoinMarkerJoinsItsFolder)
{
    makeMap(u"Space"_s, true);
    common::writeTextFileLines(root() + u"/Space/join in.mlm"_s, {kMarkerLine});
    prompts.names = {u"Ann"_s};
    // Opening the marker returns false, as no map file is opened, yet the program joins its
    // folder.
    EXPECT_FALSE(program.openMapFile(root() + u"/Space/join in.mlm"_s));
    EXPECT_EQ(program.workingFolder().path, root() + u"/Space"_s);
    EXPECT_TRUE(program.access().sharedMode);
    EXPECT_EQ(program.access().userName, u"Ann");
    // Joining sets a write delay of 0.5 for the shared folder.
    EXPECT_FLOAT_EQ(program.workingFolder().writeDelay, 0.5F);
    // nothing was unpacked into the shared folder
    EXPECT_EQ(filesIn(root() + u"/Space"_s), QStringList({u"join in.mlm"_s, u"mindloom.bin"_s}));
    // a marker whose folder is no shared map changes nothing
    const QString stray = folder.filePath(u"stray"_s);
    QDir().mkpath(stray);
    common::writeTextFileLines(stray + u"/join in.mlm"_s, {kMarkerLine});
    // A marker outside the shared root and one in a missing folder both give the same message and
    // leave the pupil in "Space".
    for (const QString &path : {stray + u"/join in.mlm"_s, root() + u"/Gone/join in.mlm"_s}) {
        prompts.shown.clear();
        program.openMapFile(path);
        EXPECT_EQ(prompts.shown, QStringList({u"Sorry. This file cannot be opened."_s}));
        EXPECT_EQ(program.workingFolder().path, root() + u"/Space"_s);
    }
    EXPECT_EQ(filesIn(stray), QStringList({u"join in.mlm"_s}));

    // a file named like it only in another letter case is opened as a map
    // file: this one is none, so the pupil stays in the shared map
    prompts.shown.clear();
    // The marker is recognised only by its exact name; a name differing in letter case is treated
    // as an ordinary map file.
    program.openMapFile(root() + u"/Space/Join In.mlm"_s);
    EXPECT_EQ(prompts.shown, QStringList({u"Sorry. This file cannot be opened."_s}));
    EXPECT_TRUE(program.access().sharedMode);
    EXPECT_EQ(program.workingFolder().path, root() + u"/Space"_s);
}

TEST_F(Sharing, NamesAndTheTeacher)
{
    // "Name" is no name: the pupil's ideas belong to nobody
    prompts.names = {u"Name"_s};
    program.askPupilName();
    EXPECT_TRUE(program.access().userName.isEmpty());
    // offeredNames records the text the name prompt was opened with.
    EXPECT_EQ(prompts.offeredNames, QStringList({u"Name"_s}));

    // Without a teacher password the teacher's name cannot be taken.
    prompts.names = {u"TEACHER"_s, u"Ben"_s};
    prompts.shown.clear();
    program.askPupilName();
    EXPECT_EQ(program.access().userName, u"Ben");
    EXPECT_EQ(prompts.shown, QStringList({settings::nameCheckMessage(settings::NameCheck::TeacherPasswordNotSet)}));
    EXPECT_EQ(prompts.passwordQuestions, 0);
    EXPECT_FALSE(program.isTeacher());
}

class SharingWithTeacherPassword : public Sharing
{
protected:
    // Runs before Sharing::SetUp, since that is where extraSettings reach the copy's settings.
    void SetUp() override
    {
        // "owl-42", hashed by Python's hashlib with the fewest rounds a
        // stored hash may have, so that each check is quick
        extraSettings = {
            u"TeacherPasswordHash=pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODw==$os0TAipXX0BKunm8wO79mCFSbedbetCwHKbFF2z5VrE="_s};
        Sharing::SetUp();
    }
};

TEST_F(SharingWithTeacherPassword, OnlyTheRightPasswordGivesTheTeachersRights)
{
    // Ann's idea in a shared map
    ASSERT_EQ(program.startSharedMap(u"Plants"_s), app::Program::NewSharedMap::Started);
    program.setPupilName(u"Ann"_s);
    const int anns = type({200, 200}, u"roots"_s);
    ASSERT_GT(anns, 0);

    // Ben claims the teacher's name: a wrong password, then "Back", then he
    // gives his own name.
    prompts.names = {u"teacher"_s, u"teacher"_s, u"Ben"_s};
    prompts.passwords = {u"owl"_s};
    prompts.shown.clear();
    program.askPupilName();
    // Two password questions were counted for the two claims, but only the wrong password produced
    // a message.
    EXPECT_EQ(prompts.passwordQuestions, 2);
    EXPECT_EQ(prompts.shown, QStringList({settings::nameCheckMessage(settings::NameCheck::WrongTeacherPassword)}));
    EXPECT_EQ(program.access().userName, u"Ben");
    EXPECT_FALSE(program.isTeacher());
    // Ben, as a pupil, may not edit Ann's idea.
    EXPECT_FALSE(program.document().mayEditIdea(program.ideas().idea(anns)->tag));
}

TEST_F(SharingWithTeacherPassword, TheTeacherMayMoveAnyonesIdea)
{
    ASSERT_EQ(program.startSharedMap(u"Plants"_s), app::Program::NewSharedMap::Started);
    program.setPupilName(u"Ann"_s);
    const int anns = type({200, 200}, u"roots"_s);
    ASSERT_GT(anns, 0);

    prompts.names = {u"Teacher"_s};
    prompts.passwords = {u"owl-42"_s};
    program.askPupilName();
    EXPECT_EQ(program.access().userName, u"Teacher");
    EXPECT_TRUE(program.isTeacher());
    EXPECT_TRUE(prompts.shown.isEmpty());
    ASSERT_TRUE(program.document().mayEditIdea(program.ideas().idea(anns)->tag));
    const QPoint before = program.ideas().ideaCentre(anns);
    // The drag moves the idea 30 pixels right and finishDrag settles it within the page size, so
    // its centre ends exactly 30 pixels to the right.
    program.document().dragIdeas(program.ideas().idea(anns)->tag, {30, 0}, false);
    program.document().finishDrag(program.ideas().idea(anns)->tag, false, program.view().pageSize);
    EXPECT_EQ(program.ideas().ideaCentre(anns), before + QPoint(30, 0));
}

TEST_F(Sharing, LeavingKeepsEverythingLocally)
{
    makeMap(u"Oceans"_s, true);
    ASSERT_TRUE(program.joinSharedFolder(u"Oceans"_s));
    program.setPupilName(u"Cat"_s);
    const int whale = type({100, 100}, u"whale"_s);
    const int krill = type({400, 300}, u"krill"_s);
    ASSERT_EQ(program.ideas().numideas(), 2);
    const QString tag = program.ideas().idea(whale)->tag;
    // A picture is named after its idea's tag, so this one belongs to the whale.
    QFile picture(root() + u"/Oceans/"_s + tag + u".bmp"_s);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("BM-picture");
    picture.close();
    ASSERT_TRUE(common::writeTextFileLines(root() + u"/Oceans/backpic.bmp"_s, {u"background"_s}));
    // another pupil's link under a picture's name, to a file of this pupil's
    const QString secret = folder.filePath(u"secret.txt"_s);
    ASSERT_TRUE(common::writeTextFileLines(secret, {u"my diary"_s}));
    const QString krillPicture = program.ideas().idea(krill)->tag + u".bmp"_s;
    // A link, placed under krill's picture name, that points to a file outside the shared map.
    ASSERT_TRUE(QFile::link(secret, root() + u"/Oceans/"_s + krillPicture));

    // "Yes" keeps sharing
    prompts.yesNoAnswer = Answer::Yes;
    // With "Yes" the call returns false and sharing goes on; the argument picks which message
    // opens the question, as the two texts below show.
    EXPECT_FALSE(program.askToKeepSharing(true));
    EXPECT_TRUE(program.access().sharedMode);
    EXPECT_EQ(prompts.questions.last(),
              u"This concept map is being saved automatically.\r\rDo you want to keep sharing your work?"_s);

    prompts.yesNoAnswer = Answer::No;
    EXPECT_TRUE(program.askToKeepSharing(false));
    EXPECT_EQ(prompts.questions.last(),
              u"You cannot use this feature while you are sharing ideas.\r\rDo you want to keep sharing your work?"_s);
    EXPECT_FALSE(program.access().sharedMode);
    EXPECT_FALSE(program.pollSchedule().wanted());
    // After leaving, the working folder is the local data folder again.
    EXPECT_EQ(program.workingFolder().path, program.workingFolder().localDataFolder);
    EXPECT_EQ(program.ideas().numideas(), 2);
    const QString local = program.workingFolder().localDataFolder;
    EXPECT_EQ(filesIn(local, u"n*.txt"_s).size(), 2);
    EXPECT_TRUE(QFile::exists(local + u'/' + tag + u".bmp"_s));
    EXPECT_TRUE(QFile::exists(local + u"/backpic.bmp"_s)) << "the page background comes along";
    // Neither the link nor a copy of its target is left under krill's picture name.
    EXPECT_FALSE(QFileInfo::exists(local + u'/' + krillPicture));
    EXPECT_EQ(prompts.shown.last(),
              u"You are now working on your own. Click the New button if you want to share ideas again."_s);
    // the shared folder keeps everyone's records
    EXPECT_EQ(filesIn(root() + u"/Oceans"_s, u"n*.txt"_s).size(), 2);
}

// Leaving copies the ideas' pictures only as far as the copy limit goes;
// the pupil is told how many stayed behind.
TEST_F(Sharing, LeavingCopiesPicturesWithinTheLimit)
{
    makeMap(u"Oceans"_s, true);
    ASSERT_TRUE(program.joinSharedFolder(u"Oceans"_s));
    program.setPupilName(u"Cat"_s);
    // A limit of 102400 bytes: pictures 0 and 2 (40960 bytes each) fit, totalling 81920; picture 3
    // would reach 122880, so it and picture 4 stay, together with the oversized picture 1, three
    // in all.
    program.setPictureCopyLimit(100 * 1024);
    QStringList pictures;
    for (int n = 0; n < 5; ++n) {
        // Ideas are spaced 100 pixels apart so that none overlaps another.
        const int slot = type({100.0 + 100 * n, 100}, u"fish %1"_s.arg(n));
        pictures << program.ideas().idea(slot)->tag + u".bmp"_s;
        QFile picture(root() + u"/Oceans/"_s + pictures.last());
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        // the second is larger than any picture is read, and takes no room
        ASSERT_TRUE(picture.resize(n == 1 ? storage::kMostPictureBytes + 1 : 40 * 1024));
    }

    prompts.yesNoAnswer = Answer::No;
    EXPECT_TRUE(program.askToKeepSharing(false));
    const QString local = program.workingFolder().localDataFolder;
    QStringList copied = {pictures[0], pictures[2]};
    // Sorted with case ignored, matching the order in which filesIn lists names.
    copied.sort(Qt::CaseInsensitive);
    EXPECT_EQ(filesIn(local, u"*.bmp"_s), copied);
    EXPECT_EQ(program.ideas().numideas(), 5);
    EXPECT_EQ(prompts.shown.last(),
              u"You are now working on your own. Click the New button if you want to share ideas again.\r\r"
              "3 pictures were too big to take with you. They stay in the shared map."_s);
}

TEST_F(Sharing, SavingAsACollaborativeFileMovesTheMapIntoTheSharedFolder)
{
    const int sun = type({100, 100}, u"sun"_s);
    type({300, 100}, u"moon"_s);
    const QString tag = program.ideas().idea(sun)->tag;
    ASSERT_TRUE(common::writeTextFileLines(program.workingFolder().path + u'/' + tag + u".bmp"_s, {u"picture"_s}));
    ASSERT_TRUE(common::writeTextFileLines(program.workingFolder().path + u"/backpic.bmp"_s, {u"background"_s}));

    // Cancel changes nothing
    prompts.okCancelAnswer = Answer::No;
    // Cancel leaves everything as it was; the question shows the target, which uses only the
    // chosen file's base name under the shared root.
    program.saveAsCollaborativeFile(u"/home/pupil/Documents/Sky.mlm"_s);
    EXPECT_EQ(prompts.questions.last(), u"This concept map will be saved as: \r"_s + root() + u"/Sky"_s);
    EXPECT_FALSE(program.access().sharedMode);
    EXPECT_FALSE(QFileInfo::exists(root() + u"/Sky"_s));

    // chosen in the save dialog: only the name counts, the folder need not
    // even exist
    prompts.okCancelAnswer = Answer::Yes;
    prompts.names = {u"Dev"_s};
    // Only the base name "Sky" of the save dialog's path is used.
    prompts.choice = app::Prompts::SaveChoice{u"/no/such/folder/Sky.mlm"_s, app::SaveType::Collaborative};
    program.showSaveDialog();
    const QString map = root() + u"/Sky"_s;
    EXPECT_EQ(program.workingFolder().path, map);
    EXPECT_TRUE(program.access().sharedMode);
    EXPECT_EQ(program.access().userName, u"Dev");
    EXPECT_EQ(filesIn(map, u"n*.txt"_s).size(), 2);
    EXPECT_TRUE(QFile::exists(map + u'/' + tag + u".bmp"_s));
    EXPECT_TRUE(QFile::exists(map + u"/backpic.bmp"_s)) << "the page background comes along";
    EXPECT_TRUE(QFile::exists(map + u"/mindloom.bin"_s));
    EXPECT_TRUE(QFile::exists(map + u"/join in.mlm"_s));

    // the map moved out of the local folder for good: a new map there
    // starts empty
    const QString local = program.workingFolder().localDataFolder;
    // The local folder still lists the two records until newMap, which then leaves it empty rather
    // than reloading the moved map.
    EXPECT_EQ(filesIn(local, u"n*.txt"_s).size(), 2);
    program.newMap();
    EXPECT_TRUE(filesIn(local, u"n*.txt"_s).isEmpty());
    EXPECT_EQ(program.ideas().numideas(), 1);
    // The one idea a new map starts with is committed with empty text before joining "Sky".
    program.document().commitTyping(QString());
    ASSERT_TRUE(program.joinSharedFolder(u"Sky"_s));

    // a second time the folder exists: reported, and the map stays put
    ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(),
                                           {u"rootSharedFolder="_s + root(), u"errorHandleMode=warn"_s}));
    program.readSettingsFile();
    prompts.shown.clear();
    program.saveAsCollaborativeFile(u"/elsewhere/Sky.mlm"_s);
    ASSERT_EQ(prompts.shown.size(), 1);
    // The message starts with the name of the operation that failed.
    EXPECT_TRUE(prompts.shown.first().startsWith(u"SaveAsCollaborativeFile - "_s));
    EXPECT_EQ(program.workingFolder().path, map);
}

// Sound notes travel with the map as its pictures do: moved into a new
// shared folder, and taken along when leaving one, where a note too big to
// be one, or a link someone left under a note's name, stays behind.
TEST_F(Sharing, SoundNotesGoWithTheMapIntoAndOutOfTheSharedFolder)
{
    // Succeeds only when the file opens and every byte is written.
    const auto put = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const QString owl = program.ideas().idea(type({100, 100}, u"owl"_s))->tag;
    ASSERT_TRUE(put(program.workingFolder().path + u'/' + owl + u".wav"_s, "RIFF hoot"));
    prompts.okCancelAnswer = Answer::Yes;
    prompts.names = {u"Dev"_s};
    // The owl's note moves into the new shared folder together with the map.
    ASSERT_EQ(program.saveAsCollaborativeFile(u"/home/pupil/Night.mlm"_s), app::Program::SaveOutcome::Saved);
    const QString map = root() + u"/Night"_s;
    EXPECT_EQ(filesIn(map, u"*.wav"_s), QStringList{owl + u".wav"_s});

    const QString bat = program.ideas().idea(type({300, 100}, u"bat"_s))->tag;
    const QString moth = program.ideas().idea(type({500, 100}, u"moth"_s))->tag;
    QFile huge(map + u'/' + bat + u".wav"_s);
    // One byte over the largest size a sound note may have.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(storage::kMostSoundBytes + 1));
    huge.close();
    ASSERT_TRUE(put(folder.filePath(u"secret.txt"_s), "not for the class"));
    // A link under the moth's note name, pointing outside the shared map.
    ASSERT_TRUE(QFile::link(folder.filePath(u"secret.txt"_s), map + u'/' + moth + u".wav"_s));

    prompts.yesNoAnswer = Answer::No;
    ASSERT_TRUE(program.askToKeepSharing(false));
    const QString local = program.workingFolder().localDataFolder;
    EXPECT_EQ(filesIn(local, u"*.wav"_s), QStringList{owl + u".wav"_s});
    QFile owlNote(local + u'/' + owl + u".wav"_s);
    ASSERT_TRUE(owlNote.open(QIODevice::ReadOnly));
    EXPECT_EQ(owlNote.readAll(), "RIFF hoot");
    // Only the oversized bat note is counted; the moth's link is neither copied nor counted.
    EXPECT_EQ(prompts.shown.last(),
              u"You are now working on your own. Click the New button if you want to share ideas again.\r\r"
              "1 sound note was too big to take with you. It stays in the shared map."_s);
}

TEST_F(Sharing, WithoutASharedFolderThereIsNoSharing)
{
    // An empty rootSharedFolder turns sharing off.
    ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), {u"rootSharedFolder="_s}));
    program.readSettingsFile();
    EXPECT_FALSE(program.sharingAvailable());
    program.saveAsCollaborativeFile(u"/tmp/Sky.mlm"_s);
    EXPECT_EQ(prompts.shown,
              QStringList({u"You need to set a suitable shared folder from the teacher options to use this feature."_s}));
    // With an empty root, no shared maps are listed.
    EXPECT_TRUE(app::Program::sharedMapNames(QString()).isEmpty());
}

} // namespace
