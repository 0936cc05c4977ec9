// Saving and opening maps through the simple file dialog: the names typed,
// what the pupil is told when it fails, and that the map is never lost.
#include "app/program.h"
#include "common/textfile.h"
#include "tests/app/recordingprompts.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using view::Answer;

namespace {

using Outcome = app::Program::SaveOutcome;

// The two messages a pupil can be shown when a save or an open fails; the failure tests expect
// prompts.shown to hold exactly one of them.
const QString kCouldNotSave = u"Sorry. This file couldn't be saved here."_s;
const QString kCouldNotOpen = u"Sorry. This file couldn't be Opened."_s;

// Each test gets a program whose settings point SaveDir at "My maps" in a temporary folder. It
// also gets recording prompts that answer the dialogs and note what would have been shown.
class SimpleFileDialog : public testing::Test
{
protected:
    // The simple dialog is the default here; DialogChoice calls useSettings again to choose either
    // kind.
    void SetUp() override { useSettings({u"UseStandardFileDiBoxes=False"_s}); }

    // The folders are made before the settings file is written into the program folder, and
    // readSettingsFile comes after the write so the program takes these lines. SaveDir is always
    // the first line, so a later call still saves into "My maps".
    void useSettings(const QStringList &lines)
    {
        QDir().mkpath(saves());
        QDir().mkpath(program.programFolder());
        ASSERT_TRUE(
            common::writeTextFileLines(program.settingsFilePath(), QStringList{u"SaveDir="_s + saves()} + lines));
        program.readSettingsFile();
        program.setPrompts(&prompts);
        program.seedRandom();
        program.view().pageSize = {800, 600};
        // The working folder and its local data folder are both "data" in the temporary folder, so
        // the map's working files never land beside the saved maps.
        program.workingFolder().localDataFolder = folder.filePath(u"data"_s);
        program.workingFolder().path = program.workingFolder().localDataFolder;
        QDir().mkpath(program.workingFolder().path);
    }
    QString saves() const { return folder.filePath(u"My maps"_s); }
    // Only files, sorted by name, are listed, so a folder such as "maps.mlm" made by a test is
    // never counted as a saved map.
    QStringList savedFiles() const { return QDir(saves()).entryList(QDir::Files, QDir::Name); }
    // Collects the text of each idea from slot 1 to numideas in slot order, skipping empty slots
    // and ideas with an empty tag. The tests use it to check that the map on the page is the one
    // expected.
    QStringList ideaTexts()
    {
        QStringList texts;
        for (int slot = 1; slot <= program.ideas().numideas(); ++slot) {
            if (const map::Idea *idea = program.ideas().idea(slot); idea && !idea->tag.isEmpty())
                texts << idea->frame.text();
        }
        return texts;
    }
    // A map with one idea, saved under name, then a changed map with another.
    void savedMapThenAnother(const QString &name)
    {
        testsupport::typeIdea(program.document(), {100, 100}, u"volcano"_s);
        // Saved with colour 255, the value the open test later expects back from showOpenDialog.
        ASSERT_TRUE(program.saveMapFile(saves() + u'/' + name, 255));
        program.newMap();
        // Commits an empty text so any typing left open is closed before the second idea is typed.
        program.document().commitTyping(QString());
        testsupport::typeIdea(program.document(), {300, 300}, u"river"_s);
        // The second map is changed and in no file, so an open has to deal with it before
        // replacing it.
        ASSERT_TRUE(program.workingFolder().mapChanged);
    }

    // Members are built in the order declared: the folder first, then the program that uses its
    // path, then the prompts that hold the program.
    QTemporaryDir folder;
    app::Program program{folder.filePath(u"program"_s)};
    testsupport::RecordingPrompts prompts{program};
};

// standard picks the UseStandardFileDiBoxes setting, action is "Save", "Open" or "Save?"
// (offerSave), and shown is the dialog name the prompts are expected to record.
struct DialogCase {
    bool standard;
    const char *action;
    QString shown;
};

// Gives gtest a readable name for each case in its failure output.
void PrintTo(const DialogCase &c, std::ostream *os)
{
    *os << (c.standard ? "standard " : "simple ") << c.action;
}

class DialogChoice : public SimpleFileDialog, public testing::WithParamInterface<DialogCase>
{
};

TEST_P(DialogChoice, SaveOpenAndTheSaveQuestionUseTheDialogsTheSettingsAskFor)
{
    const DialogCase &c = GetParam();
    // Rewrites the settings file that SetUp wrote; SaveDir is still its first line.
    useSettings({u"UseStandardFileDiBoxes="_s + (c.standard ? u"True"_s : u"False"_s)});
    testsupport::typeIdea(program.document(), {100, 100}, u"sun"_s);
    const std::string action = c.action;
    if (action == "Save") {
        program.showSaveDialog();
    } else if (action == "Open") {
        program.showOpenDialog();
    } else {
        // "Yes" to "Save?" leads on to the save dialog, which is why the "Save?" cases expect the
        // save dialog of their kind.
        prompts.saveAnswer = Answer::Yes;
        program.offerSave();
    }
    // Exactly one dialog per action. No file is chosen in it, so the checks below see the map
    // untouched.
    EXPECT_EQ(prompts.fileDialogs, QStringList({c.shown}));
    EXPECT_EQ(prompts.offeredFolder, saves());
    // nothing chosen, nothing lost
    EXPECT_TRUE(program.workingFolder().mapChanged);
    EXPECT_EQ(ideaTexts(), QStringList({u"sun"_s}));
}

// Three actions with each setting: six cases in all.
INSTANTIATE_TEST_SUITE_P(Actions, DialogChoice,
                         testing::Values(DialogCase{false, "Save", u"simple save"_s},
                                         DialogCase{false, "Open", u"simple open"_s},
                                         DialogCase{false, "Save?", u"simple save"_s},
                                         DialogCase{true, "Save", u"save"_s}, DialogCase{true, "Open", u"open"_s},
                                         DialogCase{true, "Save?", u"save"_s}));

// typed is what the pupil puts in the simple dialog's name field; file is the only file expected
// in the save folder afterwards.
struct SavedNameCase {
    QString typed;
    QString file;
};

void PrintTo(const SavedNameCase &c, std::ostream *os)
{
    *os << c.typed.toStdString();
}

class SimpleSaveName : public SimpleFileDialog, public testing::WithParamInterface<SavedNameCase>
{
};

TEST_P(SimpleSaveName, TheMapIsSavedInTheSaveFolderUnderTheRulesName)
{
    testsupport::typeIdea(program.document(), {100, 100}, u"sun"_s);
    prompts.simpleChoice = GetParam().typed;
    EXPECT_EQ(program.showSaveDialog(), Outcome::Saved);
    EXPECT_EQ(savedFiles(), QStringList({GetParam().file}));
    EXPECT_FALSE(program.workingFolder().mapChanged);
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join(u'|').toStdString();
    // the name stays in the field for the next save
    program.showSaveDialog();
    EXPECT_EQ(prompts.simpleNameOffered, GetParam().typed);
}

// "volcano" gets ".mlm" added and "volcano.mlm" is kept as it is. "x.MLM" becomes "x.MLM.mlm", so
// only a lower-case ".mlm" counts as already there.
INSTANTIATE_TEST_SUITE_P(Names, SimpleSaveName,
                         testing::Values(SavedNameCase{u"volcano"_s, u"volcano.mlm"_s},
                                         SavedNameCase{u"volcano.mlm"_s, u"volcano.mlm"_s},
                                         SavedNameCase{u"x.MLM"_s, u"x.MLM.mlm"_s}));

// A name of spaces only is no name: it never becomes "  .mlm", a blank row
// in the list.
TEST_F(SimpleFileDialog, YesWithNoNameOnlyClosesAndTheMapStays)
{
    testsupport::typeIdea(program.document(), {100, 100}, u"sun"_s);
    for (const QString &typed : {QString(), u"   "_s}) {
        // The typed text is quoted in failure output, so the empty and the all-spaces cases can be
        // told apart.
        SCOPED_TRACE('"' + typed.toStdString() + '"');
        prompts.simpleChoice = typed;
        // Cleared on each round so that each case checks only its own messages.
        prompts.shown.clear();
        EXPECT_EQ(program.showSaveDialog(), Outcome::Cancelled);
        // "Save?" then "Yes" and no name: no "unsaved.mlm" either, and leaving
        // the program goes back to the map
        prompts.saveAnswer = Answer::Yes;
        EXPECT_EQ(program.offerSave(), Outcome::Cancelled);
        prompts.exitAnswer = Answer::Yes;
        // exitProgram returns false, so the program does not end even with "Yes" to leaving.
        EXPECT_FALSE(program.exitProgram());
        EXPECT_TRUE(savedFiles().isEmpty());
        EXPECT_TRUE(prompts.shown.isEmpty());
        EXPECT_TRUE(program.workingFolder().mapChanged);
        EXPECT_EQ(ideaTexts(), QStringList({u"sun"_s}));
        // No name is remembered for a later save.
        EXPECT_TRUE(program.simpleFileName().isEmpty());

        // the same for open: nothing happens
        EXPECT_FALSE(program.showOpenDialog());
        EXPECT_TRUE(prompts.shown.isEmpty());
        EXPECT_EQ(ideaTexts(), QStringList({u"sun"_s}));
    }
}

TEST_F(SimpleFileDialog, ASaveThatCannotWorkIsShownAndTheMapStays)
{
    // Makes a folder named "maps.mlm", so typing "maps" names a folder, not a file.
    QDir().mkpath(saves() + u"/maps.mlm"_s);
    const QString blocked = folder.filePath(u"blocked"_s);
    // "blocked" is a plain file, so a save folder below it can never be made.
    QFile(blocked).open(QIODevice::WriteOnly);
    testsupport::typeIdea(program.document(), {100, 100}, u"sun"_s);
    struct Case {
        QString saveDir;
        QString typed;
    };
    const Case cases[] = {
        {saves(), u"../escape"_s},        // out of the save folder
        {saves(), u"maps"_s},             // a folder has the name
        {blocked + u"/maps"_s, u"sun"_s}, // no save folder
    };
    for (const Case &c : cases) {
        // The save folder is changed in the settings directly, without rewriting the settings
        // file.
        program.settings().saveFolder = c.saveDir;
        prompts.shown.clear();
        prompts.simpleChoice = c.typed;
        EXPECT_EQ(program.showSaveDialog(), Outcome::Failed) << c.typed.toStdString();
        EXPECT_EQ(prompts.shown, QStringList({kCouldNotSave}));
        // the name field is emptied
        program.settings().saveFolder = saves();
        prompts.simpleChoice.reset();
        program.showSaveDialog();
        EXPECT_TRUE(prompts.simpleNameOffered.isEmpty());
    }
    // "../escape" would land as escape.mlm beside "My maps" in the temporary folder.
    EXPECT_FALSE(QFile::exists(folder.filePath(u"escape.mlm"_s)));
    EXPECT_EQ(savedFiles(), QStringList());
    EXPECT_TRUE(program.workingFolder().mapChanged);
    EXPECT_EQ(ideaTexts(), QStringList({u"sun"_s}));
}

TEST_F(SimpleFileDialog, AnExistingMapIsReplacedOnlyWhenThePupilSaysSo)
{
    const QString sky = saves() + u"/sky.mlm"_s;
    // The older file holds 9 bytes ("older map"), so its size shows whether it was replaced.
    QFile file(sky);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("older map");
    file.close();
    testsupport::typeIdea(program.document(), {100, 100}, u"sun"_s);

    prompts.simpleChoice = u"sky"_s;
    prompts.yesNoAnswer = Answer::No;
    EXPECT_EQ(program.showSaveDialog(), Outcome::Cancelled);
    // The question puts "\r" between its two lines.
    EXPECT_EQ(prompts.questions, QStringList({u"sky.mlm already exists.\rDo you want to replace it?"_s}));
    EXPECT_EQ(QFileInfo(sky).size(), 9);
    EXPECT_TRUE(program.workingFolder().mapChanged);

    prompts.yesNoAnswer = Answer::Yes;
    EXPECT_EQ(program.showSaveDialog(), Outcome::Saved);
    // Any saved map is larger than the 9 bytes written above, so growth means it was replaced.
    EXPECT_GT(QFileInfo(sky).size(), 9);
}

TEST_F(SimpleFileDialog, OpenBringsTheNamedMapBackOnceTheChangedOneIsKept)
{
    savedMapThenAnother(u"volcano.mlm"_s);
    prompts.simpleChoice = u"volcano"_s;
    // The colour comes back with the map: 255, as savedMapThenAnother saved it.
    const std::optional<settings::Colour> colour = program.showOpenDialog();
    EXPECT_EQ(colour, 255);
    EXPECT_EQ(ideaTexts(), QStringList({u"volcano"_s}));
    // "Save?" came first: "No" kept the changed map as unsaved.mlm
    EXPECT_EQ(prompts.saveQuestions, 1);
    EXPECT_TRUE(QFile::exists(saves() + u"/unsaved.mlm"_s));
    // After an open, the name field and the remembered simple file name are both empty.
    EXPECT_TRUE(prompts.simpleNameOffered.isEmpty());
    EXPECT_TRUE(program.simpleFileName().isEmpty());
}

TEST_F(SimpleFileDialog, AnOpenThatCannotWorkIsShownAndTheMapStays)
{
    savedMapThenAnother(u"volcano.mlm"_s);
    // junk.mlm is not a zip archive and folder.mlm is a folder. "gone" names no file, and "../My
    // maps/volcano" reaches the real volcano.mlm only by leaving the save folder and coming back.
    QFile junk(saves() + u"/junk.mlm"_s);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no zip archive at all");
    junk.close();
    QDir().mkpath(saves() + u"/folder.mlm"_s);
    for (const QString &typed : {u"gone"_s, u"junk"_s, u"folder"_s, u"../My maps/volcano"_s}) {
        prompts.shown.clear();
        prompts.simpleChoice = typed;
        EXPECT_FALSE(program.showOpenDialog()) << typed.toStdString();
        EXPECT_EQ(prompts.shown, QStringList({kCouldNotOpen})) << typed.toStdString();
        // The changed map "river" stays on the page, still changed.
        EXPECT_EQ(ideaTexts(), QStringList({u"river"_s}));
        EXPECT_TRUE(program.workingFolder().mapChanged);
    }
    // None of the failing names got as far as the "Save?" question.
    EXPECT_EQ(prompts.saveQuestions, 0);
}

} // namespace
