/*
 * Tests app::Program's error reports, its exit question and its save, open and new-map flows, with
 * a RecordingPrompts answering each question as set beforehand and recording each message. Each
 * test writes a settings file into a temporary folder and has the program read it. Error reports
 * reach the prompts only in warn mode and errors.txt only when asked, with repeats of the last
 * report dropped. Free-standing tests check the log line's format, the version string and where
 * the documents folder is found.
 */
#include "app/program.h"

#include "tests/app/recordingprompts.h"
#include "common/textfile.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using view::Answer;

namespace {

using testsupport::RecordingPrompts;

class ProgramTest : public testing::Test
{
protected:
    void SetUp() override { program.setPrompts(&prompts); }

    // Replaces the whole settings file with these lines and rereads it; an empty list leaves an
    // empty file.
    void useSettings(const QStringList &lines)
    {
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), lines));
        program.readSettingsFile();
    }
    QStringList logLines() const
    {
        return common::readTextFileLines(QDir(folder.path()).filePath(u"errors.txt"_s)).value_or(QStringList());
    }

    // Declared in this order because program is built from folder's path and prompts holds a
    // reference to program.
    QTemporaryDir folder;
    app::Program program{folder.path()};
    RecordingPrompts prompts{program};
};

TEST_F(ProgramTest, RepeatsOfTheLastReportAreDropped)
{
    useSettings({u"write2ErrorFile=True"_s, u"errorHandleMode=warn"_s});
    program.reportError(u"saveIdeaData"_s, u"Disk full"_s);
    // The identical second report is dropped; the saveLineData one between makes the next
    // saveIdeaData count as new, and a change of case alone also counts.
    program.reportError(u"saveIdeaData"_s, u"Disk full"_s);
    program.reportError(u"saveLineData"_s, u"Disk full"_s);
    program.reportError(u"saveIdeaData"_s, u"Disk full"_s);
    program.reportError(u"saveIdeaData"_s, u"disk full"_s);

    EXPECT_EQ(prompts.shown, QStringList({u"saveIdeaData - Disk full"_s, u"saveLineData - Disk full"_s,
                                          u"saveIdeaData - Disk full"_s, u"saveIdeaData - disk full"_s}));

    const QStringList lines = logLines();
    // The log keeps the same four reports the prompts showed, each ending in the procedure and the
    // message.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(u": Error in procedure: saveIdeaData - Disk full"));
    EXPECT_TRUE(lines[1].endsWith(u": Error in procedure: saveLineData - Disk full"));
}

TEST_F(ProgramTest, IgnoreModeShowsNothingAndWritesNoFileUnlessAsked)
{
    // No settings lines: the report is neither shown nor logged, and no log file is made.
    useSettings({});
    program.reportError(u"lookForNewNodeData"_s, u"Path not found"_s);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(u"errors.txt"_s)));

    // any mode but "warn", spelt exactly, is silent
    useSettings({u"errorHandleMode=Warn"_s, u"write2ErrorFile=-1"_s});
    program.reportError(u"AddNodeFromFile"_s, u"Bad record"_s);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(logLines().size(), 1);
}

TEST_F(ProgramTest, UnwritableLogIsIgnored)
{
    // A folder named errors.txt makes the log unwritable; the report must go through and leave the
    // folder as it was.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"errors.txt"_s));
    useSettings({u"write2ErrorFile=True"_s});
    program.reportError(u"deleteNode"_s, u"Permission denied"_s);
    EXPECT_TRUE(QFileInfo(QDir(folder.path()).filePath(u"errors.txt"_s)).isDir());
}

TEST_F(ProgramTest, ExitAsksWhileBusyAndSavesOnlyOnYes)
{
    useSettings({u"RunMaximised=False"_s, u"maxNumIdeas=12"_s});
    // No to the exit question: the program was marked busy while asking, is not busy after, and
    // leaves the two-line settings file untouched.
    prompts.exitAnswer = Answer::No;
    EXPECT_FALSE(program.exitProgram());
    EXPECT_TRUE(prompts.busyWhenAsked);
    EXPECT_FALSE(program.workingFolder().busy);
    EXPECT_EQ(common::readTextFileLines(program.settingsFilePath()).value_or(QStringList()).size(), 2);

    prompts.exitAnswer = Answer::Yes;
    EXPECT_TRUE(program.exitProgram());
    const QStringList written = common::readTextFileLines(program.settingsFilePath()).value_or(QStringList());
    EXPECT_EQ(written.size(), 55);
    EXPECT_TRUE(written.contains(u"maxNumIdeas=12"_s));
}

TEST_F(ProgramTest, SaveOfferNeverLosesTheMap)
{
    const QString saves = folder.filePath(u"My maps"_s);
    QDir().mkpath(saves);
    useSettings({u"SaveDir="_s + saves});
    program.workingFolder().path = folder.filePath(u"data"_s);
    QDir().mkpath(program.workingFolder().path);
    program.view().pageSize = {800, 600};

    // nothing changed: nothing asked
    program.offerSave();
    EXPECT_EQ(prompts.saveQuestions, 0);

    testsupport::typeIdea(program.document(), {100, 100}, u"sun"_s);
    ASSERT_TRUE(program.workingFolder().mapChanged);
    // "No" (or no answer): unsaved.mlm in the save folder
    program.offerSave();
    // The default saveAnswer is No, so the map still goes to unsaved.mlm in SaveDir and counts as
    // unchanged.
    EXPECT_EQ(prompts.saveQuestions, 1);
    EXPECT_TRUE(QFile::exists(saves + u"/unsaved.mlm"_s));
    EXPECT_FALSE(program.workingFolder().mapChanged);

    // "Yes": the pupil names it, as a map file
    program.workingFolder().mapChanged = true;
    prompts.saveAnswer = Answer::Yes;
    prompts.choice = app::Prompts::SaveChoice{saves + u"/sky.mlm"_s, app::SaveType::Map};
    program.offerSave();
    EXPECT_EQ(prompts.offeredFolder, saves);
    EXPECT_TRUE(QFile::exists(saves + u"/sky.mlm"_s));
    EXPECT_EQ(program.rememberedFileName(), saves + u"/sky.mlm"_s);
    // the next save dialog suggests the name again, without its ending
    program.showSaveDialog();
    EXPECT_EQ(prompts.suggestedName, saves + u"/sky"_s);

    // the pagewright export wants an idea to start from
    prompts.shown.clear();
    prompts.choice = app::Prompts::SaveChoice{saves + u"/sky.pwr"_s, app::SaveType::Pagewright};
    // Clearing the current idea leaves the Pagewright export no idea to start from, so only a
    // message is shown.
    program.document().setCurrent(QString());
    program.showSaveDialog();
    EXPECT_EQ(prompts.shown, QStringList({u"Click an idea to start from."_s}));

    // the open dialog brings a saved map back, once the changed one is kept;
    // New starts an empty one
    testsupport::typeIdea(program.document(), {300, 300}, u"rain"_s);
    // Answering No to the save offer still keeps the changed map before sky.mlm replaces it.
    prompts.saveAnswer = Answer::No;
    program.workingFolder().localDataFolder = program.workingFolder().path;
    prompts.openChoice = saves + u"/sky.mlm"_s;
    program.showOpenDialog();
    // Only sun from sky.mlm remains; rain, typed after it was saved, is gone.
    EXPECT_EQ(program.ideas().numideas(), 1);
    EXPECT_EQ(program.ideas().idea(1)->frame.text(), u"sun");
    EXPECT_EQ(program.rememberedFileName(), saves + u"/sky.mlm"_s);
    // newMap leaves one idea open for typing, centred at y 300 on the 600-high page, and no n*.txt
    // files in the working folder.
    program.newMap();
    EXPECT_EQ(program.ideas().numideas(), 1);
    EXPECT_TRUE(program.document().editing().typing.open);
    EXPECT_EQ(program.ideas().ideaCentre(1).y(), 300);
    EXPECT_TRUE(QDir(program.workingFolder().path).entryList({u"n*.txt"_s}, QDir::Files).isEmpty());
    program.document().commitTyping(QString());

    // the exit question's "Yes" offers to save a changed map first
    program.workingFolder().mapChanged = true;
    prompts.saveAnswer = Answer::No;
    // Removing unsaved.mlm first means its return proves that the exit's Yes saved the changed
    // map.
    QFile::remove(saves + u"/unsaved.mlm"_s);
    prompts.exitAnswer = Answer::Yes;
    EXPECT_TRUE(program.exitProgram());
    EXPECT_TRUE(QFile::exists(saves + u"/unsaved.mlm"_s));
}

TEST_F(ProgramTest, DialogChoicesThatCannotWorkAreRefusedAndTheMapKept)
{
    useSettings({});
    program.workingFolder().path = folder.filePath(u"data"_s);
    program.workingFolder().localDataFolder = program.workingFolder().path;
    QDir().mkpath(program.workingFolder().path);
    program.view().pageSize = {800, 600};
    testsupport::typeIdea(program.document(), {100, 100}, u"sun"_s);

    // Open: a file that is gone, or a folder
    for (const QString &path : {folder.filePath(u"gone.mlm"_s), folder.path()}) {
        prompts.shown.clear();
        prompts.openChoice = path;
        EXPECT_FALSE(program.showOpenDialog());
        EXPECT_EQ(prompts.shown, QStringList({u"Sorry. This file cannot be opened."_s}));
        EXPECT_EQ(program.ideas().numideas(), 1);
        EXPECT_EQ(QDir(program.workingFolder().path).entryList({u"n*.txt"_s}, QDir::Files).size(), 1);
    }

    // Save: into a folder that is not there, or over a folder
    QDir().mkpath(folder.filePath(u"maps.mlm"_s));
    for (const QString &path : {folder.filePath(u"nowhere/sun.mlm"_s), folder.filePath(u"maps"_s)}) {
        prompts.shown.clear();
        prompts.choice = app::Prompts::SaveChoice{path, app::SaveType::Map};
        program.showSaveDialog();
        EXPECT_EQ(prompts.shown, QStringList({u"Sorry. This file cannot be saved here."_s}));
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"nowhere"_s)));
}

TEST(ErrorLogLine, GeneralDateThenTheReport)
{
    // A fixed moment makes the expected time exact; the date part is built with the same system
    // locale and short format.
    const QDateTime when(QDate(2026, 3, 9), QTime(14, 5, 7));
    const QString line = settings::ErrorLog::logLine(u"saveLineData"_s, u"Access denied"_s, when);
    const QString date = QLocale::system().toString(when.date(), QLocale::ShortFormat);
    EXPECT_TRUE(line.startsWith(date + u' ')) << line.toStdString();
    // The pattern allows a leading zero on the hour and a blank before the colon, since system
    // time formats differ.
    EXPECT_TRUE(line.contains(QRegularExpression(u"\\b0?14:05:07 ?: Error in procedure: saveLineData - Access denied$"_s)))
        << line.toStdString();
}

TEST(ProgramVersion, ThreeNumbers)
{
    EXPECT_TRUE(QRegularExpression(u"^\\d+\\.\\d+\\.\\d+$"_s).match(app::Program::version()).hasMatch());
}

} // namespace

namespace {

// "MYDOCS" always leads to a folder a map can be saved in: a new account
// without a documents folder saves in its home folder.
TEST(DocumentsFolder, TheHomeFolderStandsInForAMissingOne)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // HOME and XDG_CONFIG_HOME point into a fresh folder, so the real account's home and its XDG
    // settings do not steer the lookup.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/.config"_s).toLocal8Bit());
    const QString withoutDocuments = app::Program::documentsFolder();
    ASSERT_TRUE(QDir(home.path()).mkdir(u"Documents"_s));
    const QString withDocuments = app::Program::documentsFolder();
    qputenv("HOME", oldHome);
    // A variable that was not set before is removed rather than left set to an empty value.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    EXPECT_EQ(withoutDocuments, home.path());
    EXPECT_EQ(withDocuments, home.path() + u"/Documents"_s);
}

} // namespace
