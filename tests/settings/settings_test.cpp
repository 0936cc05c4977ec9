/*
 * Checks how settings are read from key=value lines, written back as a fixed, ordered list of
 * lines, and saved to a file. Reading takes a SettingsContext holding the program and documents
 * folders, which fill defaults such as the save folder and data path. settingsLines gives the
 * lines to write, and readSettings of those lines must rebuild an equal Settings. The teacher
 * password hash is an optional last line, and writing the file also sets its permission bits.
 */
#include "settings/settings.h"
#include "settings/teacherpassword.h"

#include "tests/support/fixtures.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Fixed program and documents folders shared by the tests, so the default paths in the expected
// lines stay stable.
const settings::SettingsContext kContext{u"/school/mindloom"_s, u"/home/pupil/Documents"_s};

// Returns what follows "key=" on the first written line that starts with it. The "<missing>"
// marker tells an absent line apart from an empty value.
QString writtenValue(const settings::Settings &s, const QString &key)
{
    for (const QString &line : settings::settingsLines(s)) {
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return u"<missing>"_s;
}

TEST(SettingsFile, NoFileWritesEveryDefaultInOrder)
{
    const settings::Settings s = settings::readSettings({}, kContext);
    const QStringList expected = testsupport::defaultSettingsLines(kContext.programFolder);
    EXPECT_EQ(settings::settingsLines(s), expected);
    EXPECT_TRUE(s.RunMaximised);
    EXPECT_EQ(s.saveFolder, kContext.documentsFolder);
}

struct EdgeCase {
    QStringList file;
    QString key;
    QString written;
};

class SettingsEdgeCases : public testing::TestWithParam<EdgeCase> {};

TEST_P(SettingsEdgeCases, ValueAsReadAndWrittenBack)
{
    const EdgeCase &c = GetParam();
    // The file's lines are printed on failure to show which row failed.
    EXPECT_EQ(writtenValue(settings::readSettings(c.file, kContext), c.key), c.written) << c.file.join(u" | ").toStdString();
}

// A value with no number gives 0, not the default 250, so a present but unreadable value differs
// from an absent one. Rounding goes half to even: 12.5 gives 12 and 13.5 gives 14. The same 99999
// gives 0 for maxNumIdeas but is kept for the squared link distance, so each key has its own
// range. 3000000000, above the largest qint32 of 2147483647, gives 0. "&HFF" reads as hex 255. For
// Booleans, "yes" gives False, while -1 and 7 give True.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsEdgeCases,
    testing::Values(
        // the later of two lines wins, and an empty value gives the default
        EdgeCase{{u"maxNumIdeas=100"_s, u"maxNumIdeas=120"_s}, u"maxNumIdeas"_s, u"120"_s},
        EdgeCase{{u"maxNumIdeas=100"_s, u"maxNumIdeas="_s}, u"maxNumIdeas"_s, u"250"_s},
        EdgeCase{{u"maxNumIdeas"_s}, u"maxNumIdeas"_s, u"250"_s},
        // numbers: the number at the start, half to even, out of range leaves 0
        EdgeCase{{u"maxNumIdeas=abc"_s}, u"maxNumIdeas"_s, u"0"_s},
        EdgeCase{{u"maxNumIdeas=99999"_s}, u"maxNumIdeas"_s, u"0"_s},
        EdgeCase{{u"maxNumIdeas=  40 ideas"_s}, u"maxNumIdeas"_s, u"40"_s},
        EdgeCase{{u"maxNumIdeas=12.5"_s}, u"maxNumIdeas"_s, u"12"_s},
        EdgeCase{{u"maxNumIdeas=13.5"_s}, u"maxNumIdeas"_s, u"14"_s},
        EdgeCase{{u"maxNumIdeas = 300"_s}, u"maxNumIdeas"_s, u"0"_s},
        EdgeCase{{u"defaultPageColour=&HFF"_s}, u"defaultPageColour"_s, u"255"_s},
        EdgeCase{{u"FurthestDist2LinkNewNode2SQ=99999"_s}, u"FurthestDist2LinkNewNode2SQ"_s, u"99999"_s},
        EdgeCase{{u"FurthestDist2LinkNewNode2SQ=3000000000"_s}, u"FurthestDist2LinkNewNode2SQ"_s, u"0"_s},
        EdgeCase{{u"dontMoveLinkUnlessCloserThanSQ=-1"_s}, u"dontMoveLinkUnlessCloserThanSQ"_s, u"-1"_s},
        // Booleans: words in any case or numbers; anything else leaves False
        EdgeCase{{u"showOwnIdeasAsItalics=yes"_s}, u"showOwnIdeasAsItalics"_s, u"False"_s},
        EdgeCase{{u"showOwnIdeasAsItalics=0"_s}, u"showOwnIdeasAsItalics"_s, u"False"_s},
        EdgeCase{{u"showOwnIdeasAsItalics=-1"_s}, u"showOwnIdeasAsItalics"_s, u"True"_s},
        EdgeCase{{u"showOwnIdeasAsItalics=7"_s}, u"showOwnIdeasAsItalics"_s, u"True"_s},
        EdgeCase{{u"AllowImportPics=true"_s}, u"AllowImportPics"_s, u"True"_s},
        // keys are case-sensitive; other lines are ignored
        EdgeCase{{u"maxnumideas=100"_s}, u"maxNumIdeas"_s, u"250"_s},
        EdgeCase{{u"[Main]"_s, u"; maxNumIdeas=5"_s}, u"maxNumIdeas"_s, u"250"_s},
        // text is taken unchanged
        EdgeCase{{u"errorHandleMode=Warn "_s}, u"errorHandleMode"_s, u"Warn "_s},
        // the new ideas' font follows font list entry 0 unless given
        EdgeCase{{u"font0=Verdana"_s}, u"DefaultFontName"_s, u"Verdana"_s},
        EdgeCase{{u"font0=Verdana"_s, u"DefaultFontName=Courier New"_s}, u"DefaultFontName"_s, u"Courier New"_s},
        // "guess" finds the sibling programs; only their entries know it
        EdgeCase{{u"appPath2shell2=guess"_s}, u"appPath2shell2"_s, u"/opt/leafpress/leafpress"_s},
        EdgeCase{{u"appPath2shell3=/usr/bin/storypress"_s}, u"appPath2shell3"_s, u"/usr/bin/storypress"_s},
        EdgeCase{{u"appPath2shell1=guess"_s}, u"appPath2shell1"_s, u"guess"_s},
        EdgeCase{{u"ShellMaximised2=True"_s}, u"ShellMaximised2"_s, u"True"_s},
        // the window always starts maximised at the next run
        EdgeCase{{u"RunMaximised=False"_s}, u"RunMaximised"_s, u"True"_s},
        // the teacher password hash is written only when there is one
        EdgeCase{{}, u"TeacherPasswordHash"_s, u"<missing>"_s},
        EdgeCase{{u"TeacherPasswordHash=a$b"_s, u"TeacherPasswordHash=c$d"_s}, u"TeacherPasswordHash"_s, u"c$d"_s},
        EdgeCase{{u"TeacherPasswordHash=a$b"_s, u"TeacherPasswordHash="_s}, u"TeacherPasswordHash"_s, u"<missing>"_s},
        EdgeCase{{u"teacherpasswordhash=a$b"_s}, u"TeacherPasswordHash"_s, u"<missing>"_s}));

TEST(SettingsFile, RunMaximisedFalseHoldsForThisRun)
{
    // The value read holds for this run, whether it is False or unreadable, even though it is
    // written back as True.
    EXPECT_FALSE(settings::readSettings({u"RunMaximised=False"_s}, kContext).RunMaximised);
    EXPECT_FALSE(settings::readSettings({u"RunMaximised=maybe"_s}, kContext).RunMaximised);
}

TEST(SettingsFile, SaveFolderKeepsTheDocumentsToken)
{
    // With no SaveDir line the save folder is the documents folder, yet the written file holds the
    // token "MYDOCS" and not this path.
    const settings::Settings mine = settings::readSettings({}, kContext);
    EXPECT_EQ(mine.saveFolder, u"/home/pupil/Documents");
    EXPECT_EQ(writtenValue(mine, u"SaveDir"_s), u"MYDOCS");

    // An empty documents folder leaves the save folder empty rather than falling back to another
    // path.
    const settings::Settings nowhere = settings::readSettings({}, {kContext.programFolder, QString()});
    EXPECT_EQ(nowhere.saveFolder, QString());

    const settings::Settings school = settings::readSettings({u"SaveDir=/srv/maps"_s}, kContext);
    EXPECT_EQ(school.saveFolder, u"/srv/maps");
    EXPECT_EQ(writtenValue(school, u"SaveDir"_s), u"/srv/maps");
}

TEST(SettingsFile, WrittenFileReadsBackTheSame)
{
    settings::Settings s = settings::readSettings({}, kContext);
    s.fontList = {u"Verdana"_s, u"Arial"_s, u"Times New Roman"_s, u"Comic Sans MS"_s, u"Courier New"_s};
    s.DefaultFontName = u"Times New Roman"_s;
    s.defaultPageColour = 0x80FF80;
    s.maxNumIdeas = 100;
    s.dontMoveLinkUnlessCloserThanSQ = -1;
    s.AllowImportPics = true;
    s.SaveDir = u"/srv/maps"_s;
    // saveFolder must match SaveDir because reading derives it from that line, and the equality
    // check covers both fields.
    s.saveFolder = s.SaveDir;
    s.appPath2shell[1] = u"/usr/local/bin/leafpress"_s;
    s.ShellMaximised[2] = true;
    EXPECT_EQ(settings::readSettings(settings::settingsLines(s), kContext), s);
}

TEST(SettingsFile, TeacherPasswordHashIsAFiftySixthLine)
{
    settings::Settings s = settings::readSettings({}, kContext);
    const QStringList before = settings::settingsLines(s);
    ASSERT_EQ(before.size(), 55);

    s.TeacherPasswordHash = settings::hashTeacherPassword(u"Owl-42"_s);
    const QStringList after = settings::settingsLines(s);
    ASSERT_EQ(after.size(), 56);
    EXPECT_EQ(after.mid(0, 55), before);
    EXPECT_EQ(after.last(), u"TeacherPasswordHash="_s + s.TeacherPasswordHash);

    const settings::Settings back = settings::readSettings(after, kContext);
    EXPECT_EQ(back, s);
    // The hash read back must still accept the teacher name with the original password, so the
    // line round-trips intact.
    EXPECT_EQ(settings::checkPupilName(back, u"Teacher"_s, u"Owl-42"_s), settings::NameCheck::Accepted);
}

// Every pupil's copy reads the file; none may write it, or a pupil could put
// a teacher password of their own in it.
TEST(SettingsFile, WrittenReadableByAllAndWritableByNoOther)
{
    using P = QFile::Permission;
    const QFile::Permissions rw = P::ReadOwner | P::WriteOwner;
    const QFile::Permissions r = P::ReadOwner;
    struct ModeCase {
        const char *what;
        std::optional<QFile::Permissions> before; // nothing: no file yet
        QFile::Permissions after;
    };
    const ModeCase cases[] = {
        {"a new file", std::nullopt, rw | P::ReadGroup | P::ReadOther},
        {"kept as the school set it", rw | P::ReadGroup | P::WriteGroup, rw | P::ReadGroup | P::WriteGroup},
        {"kept, private", rw, rw},
        {"kept, read-only for the owner", r | P::ReadGroup | P::ReadOther, r | P::ReadGroup | P::ReadOther},
        {"others lose their write", rw | P::ReadGroup | P::ReadOther | P::WriteOther, rw | P::ReadGroup | P::ReadOther},
    };
    // However the program was started: a umask that lets others write
    // anything new.
    const mode_t umaskBefore = ::umask(0);
    // Each case gets a fresh folder. With the umask at 0, a new file gets exactly the bits the
    // writer chooses.
    for (const ModeCase &c : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"mindloom.ini"_s);
        if (c.before) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("maxNumIdeas=10\r\n");
            old.close();
            // The mode is set after writing, so the old content sits under exactly the mode being
            // tested.
            ASSERT_TRUE(QFile::setPermissions(path, *c.before));
        }
        settings::Settings s = settings::readSettings({}, kContext);
        s.maxNumIdeas = 99;
        // Writing replaces the old content and keeps an existing mode, except that others lose
        // their write permission.
        EXPECT_TRUE(settings::writeSettingsFile(path, s)) << c.what;
        // the file's own mode bits, without Qt's flags for whoever runs the test
        const QFile::Permissions ownerGroupOther = QFile::Permissions::fromInt(0x7077);
        EXPECT_EQ(QFile::permissions(path) & ownerGroupOther, c.after) << c.what;
        QFile back(path);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly)) << c.what;
        // The new value replaces the old line, and the CR LF before it shows it is not the first
        // line and that lines end in CR LF.
        EXPECT_TRUE(back.readAll().contains("\r\nmaxNumIdeas=99\r\n")) << c.what;
    }
    ::umask(umaskBefore);
}

TEST(SettingsFile, PathsInTheProgramFolder)
{
    // A trailing slash, or the root folder itself, must not give a doubled slash.
    EXPECT_EQ(settings::settingsFilePath(u"/school/mindloom/"_s), u"/school/mindloom/mindloom.ini");
    EXPECT_EQ(settings::settingsFilePath(u"/"_s), u"/mindloom.ini");
    const settings::Settings atRoot = settings::readSettings({}, {u"/"_s, QString()});
    // The data path under the root is "/data", again without a doubled slash.
    EXPECT_EQ(atRoot.DataPath, u"/data");
}

} // namespace
