// The writing window's text as it travels with the map: rtf.rtf in the
// working folder, in map files, and in a shared folder as the group's text.
#include "app/program.h"
#include "common/textfile.h"
#include "text/richtext.h"
#include "tests/app/recordingprompts.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using testsupport::RecordingPrompts;

namespace {

using testsupport::fileBytes;

// One pupil's copy of the program with a data folder of its own, and the
// shared folder that copies of a test have in common.
struct Pupil {
    explicit Pupil(const QString &sharedRoot)
    {
        testsupport::setUpSharingCopy(program, prompts, sharedRoot, folder.filePath(u"data"_s));
    }
    void write(const QString &words)
    {
        QTextCursor cursor(&program.writingText());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(words);
    }
    QString text() const { return text::plainText(program.writingText()); }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    RecordingPrompts prompts{program};
};

class WritingText : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(group());
        ASSERT_TRUE(app::Program::writeSharedMarkers(group()));
    }
    QString group() const { return shared.filePath(u"volcanoes"_s); }
    QString groupText() const { return group() + u"/rtf.rtf"_s; }
    std::unique_ptr<Pupil> join(const QString &name)
    {
        auto pupil = std::make_unique<Pupil>(shared.path());
        EXPECT_TRUE(pupil->program.joinSharedFolder(u"volcanoes"_s));
        pupil->program.setPupilName(name);
        return pupil;
    }

    QTemporaryDir shared;
};

TEST_F(WritingText, TravelsWithTheMapFile)
{
    Pupil pupil(shared.path());
    testsupport::typeIdea(pupil.program.document(), {100, 100}, u"idea"_s);
    pupil.write(u"Our story"_s);
    const QString map = pupil.folder.filePath(u"story.mlm"_s);
    ASSERT_TRUE(pupil.program.saveMapFile(map, 16777215));

    ASSERT_TRUE(pupil.program.newMap());
    EXPECT_TRUE(pupil.text().isEmpty());
    EXPECT_FALSE(QFile::exists(pupil.program.workingFolder().path + u"/rtf.rtf"_s));

    bool opened = false;
    pupil.program.openMapFile(map, &opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(pupil.text(), u"Our story"_s);

    // "Just save my text" writes the text alone.
    const QString alone = pupil.folder.filePath(u"alone"_s);
    pupil.prompts.choice = app::Prompts::SaveChoice{alone, app::SaveType::Text};
    EXPECT_EQ(pupil.program.showSaveDialog(), app::Program::SaveOutcome::Saved);
    QTextDocument saved;
    ASSERT_TRUE(text::loadFile(saved, alone + u".rtf"_s));
    EXPECT_EQ(text::plainText(saved), u"Our story"_s);
}

TEST_F(WritingText, ComesBackAtTheNextStart)
{
    QTemporaryDir programFolder;
    {
        app::Program program(programFolder.path());
        program.settleDataFolder();
        QTextCursor(&program.writingText()).insertText(u"left at exit"_s);
        program.keepMapAtSessionEnd();
    }
    app::Program again(programFolder.path());
    again.settleDataFolder();
    again.restoreLastMap();
    EXPECT_EQ(text::plainText(again.writingText()), u"left at exit"_s);
}

// A shared folder's rtf.rtf is the group's: only a copy whose text changed
// writes it, and never over a newer text of somebody else's, which it keeps
// beside it instead.
TEST_F(WritingText, NeverWritesOverTheGroupsNewerText)
{
    QTextDocument start;
    text::setPlainText(start, u"Group text. "_s);
    ASSERT_TRUE(text::saveFile(start, groupText()));
    const QByteArray original = fileBytes(groupText());

    const auto ann = join(u"Ann"_s);
    const auto bob = join(u"Bob"_s);
    EXPECT_EQ(ann->text(), u"Group text. "_s);
    EXPECT_EQ(bob->text(), u"Group text. "_s);

    // Unchanged text is not written at all.
    ASSERT_TRUE(bob->program.saveWritingText());
    EXPECT_EQ(fileBytes(groupText()), original);

    ann->write(u"Ann's part."_s);
    ASSERT_TRUE(ann->program.saveWritingText());
    EXPECT_EQ(fileBytes(groupText()), text::textRtf(ann->program.writingText()));
    EXPECT_TRUE(ann->prompts.shown.isEmpty());

    // Bob's copy loaded the text before Ann wrote hers.
    bob->write(u"Bob's part."_s);
    ASSERT_TRUE(bob->program.saveWritingText());
    EXPECT_EQ(fileBytes(groupText()), text::textRtf(ann->program.writingText()));
    EXPECT_EQ(fileBytes(group() + u"/rtf-Bob.rtf"_s), text::textRtf(bob->program.writingText()));
    EXPECT_EQ(bob->prompts.shown, QStringList({app::Program::textKeptBesideNotice(u"rtf-Bob.rtf"_s)}));

    // Ann, who wrote the group's text last, writes it again.
    ann->write(u" More."_s);
    ASSERT_TRUE(ann->program.saveWritingText());
    EXPECT_EQ(fileBytes(groupText()), text::textRtf(ann->program.writingText()));
}

TEST_F(WritingText, NewOrOpenLeavesTheGroupsText)
{
    QTextDocument start;
    text::setPlainText(start, u"Group text"_s);
    ASSERT_TRUE(text::saveFile(start, groupText()));
    const auto ann = join(u"Ann"_s);
    // Asked whether to keep sharing, Ann leaves for a new map of her own.
    ann->prompts.yesNoAnswer = view::Answer::No;
    ASSERT_TRUE(ann->program.newMap());
    EXPECT_FALSE(ann->program.access().sharedMode);
    EXPECT_TRUE(ann->text().isEmpty());
    EXPECT_TRUE(QFile::exists(groupText()));
}

} // namespace
