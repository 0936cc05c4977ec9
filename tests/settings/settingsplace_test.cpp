// Which settings file a copy reads and writes: beside the program, or the
// system-wide one of an installed copy.
#include "common/textfile.h"
#include "settings/settings.h"
#include "settings/settingsplace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixture with a temporary root that holds a program folder and a system settings folder.
// MINDLOOM_SYSCONFDIR points at the system folder, so the code under test looks there and not at
// the real system location.
class SettingsPlace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(program()));
        // Set in SetUp and cleared in TearDown, so no test sees another test's system folder.
        qputenv("MINDLOOM_SYSCONFDIR", system().toLocal8Bit());
    }
    void TearDown() override { qunsetenv("MINDLOOM_SYSCONFDIR"); }

    QString program() const { return root.filePath(u"program"_s); }
    QString system() const { return root.filePath(u"etc/mindloom"_s); }
    QString beside() const { return program() + u"/mindloom.ini"_s; }
    QString systemFile() const { return system() + u"/mindloom.ini"_s; }
    // Creates any missing parent folders, then writes a one-line settings file.
    static void make(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(common::writeTextFileLines(path, {u"maxNumIdeas=100"_s}));
    }

    QTemporaryDir root;
};

TEST_F(SettingsPlace, BesideTheProgramFirstThenTheSystems)
{
    EXPECT_EQ(settings::systemSettingsFilePath(), systemFile());
    struct Case {
        const char *what;
        bool besideExists;
        bool systemExists;
        bool installed;
        bool besideExpected;
    };
    const Case cases[] = {
        {"a portable copy with nothing yet writes beside itself", false, false, false, true},
        {"an installed copy never writes into its own folder", false, false, true, false},
        {"a file beside the program wins over the system's", true, true, false, true},
        {"a file beside an installed copy is still read", true, false, true, true},
        {"the system's file when none lies beside", false, true, false, false},
    };
    // Both files are removed first, so each case sees only the files it makes. The file beside the
    // program wins whenever it exists. Otherwise it is chosen only for a portable copy with no
    // system file.
    for (const Case &c : cases) {
        QFile::remove(beside());
        QFile::remove(systemFile());
        if (c.besideExists)
            make(beside());
        if (c.systemExists)
            make(systemFile());
        EXPECT_EQ(settings::findSettingsFile(program(), c.installed), c.besideExpected ? beside() : systemFile())
            << c.what;
    }
}

TEST_F(SettingsPlace, AFolderThatCannotTakeTheFileLeadsToTheSystems)
{
    // a "folder" under a regular file cannot be written, even by root
    make(root.filePath(u"plain"_s));
    const QString blocked = root.filePath(u"plain/program"_s);
    // With the program folder unwritable and no files anywhere, the system path is chosen even for
    // a portable copy.
    EXPECT_EQ(settings::findSettingsFile(blocked, false), systemFile());
}

TEST_F(SettingsPlace, CanWriteTriesWithoutChangingAnything)
{
    // missing folders above the file: the nearest that exists is tried, and
    // nothing is made
    EXPECT_TRUE(settings::canWriteSettingsFile(systemFile()));
    EXPECT_FALSE(QFileInfo::exists(system()));
    // No probe file is left behind in the root, hidden files included.
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    make(beside());
    EXPECT_TRUE(settings::canWriteSettingsFile(beside()));
    // Checking an existing file leaves its content as it was.
    EXPECT_EQ(common::readTextFileLines(beside()).value_or(QStringList()), QStringList{u"maxNumIdeas=100"_s});

    make(root.filePath(u"plain"_s));
    EXPECT_FALSE(settings::canWriteSettingsFile(root.filePath(u"plain/etc/mindloom.ini"_s)));
    // a folder where the file should be
    ASSERT_TRUE(QDir().mkpath(root.filePath(u"taken/mindloom.ini"_s)));
    // A folder standing at the file's path cannot be written as a file, so the check gives false.
    EXPECT_FALSE(settings::canWriteSettingsFile(root.filePath(u"taken/mindloom.ini"_s)));
}

} // namespace
