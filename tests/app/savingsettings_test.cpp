// The teacher's options when the settings file cannot be written: they say
// where it was tried and hold for the run; nothing is lost silently.
#include "app/program.h"

#include "common/textfile.h"
#include "tests/app/recordingprompts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SavingSettings, OptionsSayWhereTheSettingsCannotBeSaved)
{
    struct Case {
        const char *what;
        bool programFolderWritable;
        bool systemFolderWritable;
        QString expectedFile; // relative to the temporary root; empty: no message
    };
    const Case cases[] = {
        {"a portable copy keeps them beside itself", true, false, QString()},
        {"a read-only copy keeps them in the system's folder", false, true, QString()},
        {"with neither, the teacher is told where they were tried", false, false, u"plain/etc/mindloom.ini"_s},
    };
    for (const Case &c : cases) {
        QTemporaryDir root;
        // a path under a regular file cannot be written, even by root
        ASSERT_TRUE(common::writeTextFileLines(root.filePath(u"plain"_s), {u"x"_s}));
        const QString program = root.filePath(c.programFolderWritable ? u"program"_s : u"plain/program"_s);
        const QString system = root.filePath(c.systemFolderWritable ? u"etc"_s : u"plain/etc"_s);
        QDir().mkpath(program);
        qputenv("MINDLOOM_SYSCONFDIR", system.toLocal8Bit());

        app::Program copy(program);
        testsupport::RecordingPrompts prompts(copy);
        copy.setPrompts(&prompts);
        copy.readSettingsFile();
        settings::Settings chosen = copy.settings();
        chosen.maxNumIdeas = 100;
        copy.applyTeacherOptions(chosen);

        // the choice holds for the run either way
        EXPECT_EQ(copy.settings().maxNumIdeas, 100) << c.what;
        if (c.expectedFile.isEmpty()) {
            EXPECT_TRUE(prompts.shown.isEmpty()) << c.what << ": " << prompts.shown.join(u'|').toStdString();
            // and reaches the file at the confirmed exit
            copy.saveSettings();
            const QStringList lines = common::readTextFileLines(copy.settingsFilePath()).value_or(QStringList());
            EXPECT_TRUE(lines.contains(u"maxNumIdeas=100"_s)) << c.what;
        } else {
            ASSERT_EQ(prompts.shown.size(), 1) << c.what;
            EXPECT_EQ(prompts.shown[0], u"The settings cannot be saved in %1. They hold until mindloom closes."_s.arg(
                                            root.filePath(c.expectedFile)))
                << c.what;
        }
        qunsetenv("MINDLOOM_SYSCONFDIR");
    }
}

} // namespace
