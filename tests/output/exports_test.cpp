// The map leaving the program through the save dialog's file types: the
// list of ideas, the hand-over file for mapfold, and pictures of the page
// that another program can open.
#include "app/program.h"

#include "common/handover.h"
#include "common/textfile.h"
#include "platform/fonts.h"
#include "tests/support/files.h"
#include "tests/app/recordingprompts.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The prompts of the tests, with the pagewright export's own dialog.
class ExportPrompts : public testsupport::RecordingPrompts
{
public:
    using RecordingPrompts::RecordingPrompts;

    // Records the folder and name offered and returns whatever the test has set. Until
    // `exportChoice` is set, it returns an empty optional, so an export that asks for a name gets
    // no file.
    std::optional<QString> chooseExportFile(const QString &folder, const QString &suggested, app::SaveType) override
    {
        offeredFolder = folder;
        exportNames << suggested;
        return exportChoice;
    }

    // Every name offered, in order of asking; tests clear it before each ask they check.
    QStringList exportNames;
    std::optional<QString> exportChoice;
};

// Short local names for the shared file helpers, used all through the tests below.
constexpr auto put = testsupport::writeFile;

constexpr auto contents = testsupport::fileBytes;

// A pupil's copy in a program folder of its own, with a save folder beside
// it, on a page of 400 by 300 pixels.
class ExportTest : public testing::Test
{
protected:
    // The settings file must be written before `readSettingsFile` reads it. `SaveDir` makes
    // `saves()` the folder that the dialogs are expected to offer. The prompts are set before any
    // dialog can be shown.
    void SetUp() override
    {
        platform::installFontSubstitutions();
        QDir().mkpath(program.programFolder());
        QDir().mkpath(saves());
        // A mapfold beside the program that cannot be run: the exports are
        // checked up to the hand-over, and the real one, among the helper
        // programs, is never started from here.
        QFile notAProgram(QDir(program.programFolder()).filePath(u"mapfold"_s));
        ASSERT_TRUE(notAProgram.open(QIODevice::WriteOnly));
        notAProgram.close();
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(),
                                               {u"SaveDir="_s + saves(), u"FurthestDist2LinkNewNode2SQ=0"_s}));
        program.readSettingsFile();
        program.setPrompts(&prompts);
        program.seedRandom();
        // A 400 by 300 page is what the exported pictures, 398 by 298, are measured against.
        program.view().pageSize = {400, 300};
        program.settleDataFolder();
    }

    QString saves() const { return root.filePath(u"saves"_s); }
    QString dataFolder() const { return program.workingFolder().localDataFolder; }
    QString make(QPointF at, const QString &text)
    {
        const int slot = testsupport::typeIdea(program.document(), at, text);
        return program.ideas().idea(slot)->tag;
    }
    // A mapfold that keeps the hand-over file it was started to read.
    void putFilterProgram()
    {
        // Replaces the empty, unrunnable mapfold from SetUp with a runnable script. The script
        // copies the hand-over file from the data folder to `started.ptx` through a relative path,
        // so the test expects mapfold to start with the program folder as its working folder.
        const QString filter = QDir(program.programFolder()).filePath(u"mapfold"_s);
        put(filter, "#!/bin/sh\ncp \"" + QFile::encodeName(dataFolder()) + "/infopw.ptx\" started.ptx\n");
        // Without the owner's execute bit the script could not be started.
        QFile::setPermissions(filter, QFile::permissions(filter) | QFileDevice::ExeOwner);
    }
    QByteArray handedToFilter()
    {
        const QString started = QDir(program.programFolder()).filePath(u"started.ptx"_s);
        // Polls every 50 ms for up to 20 seconds, then waits 100 ms more so that `cp` can finish
        // writing before the file is read.
        QDeadlineTimer deadline(20000);
        while (!QFile::exists(started) && !deadline.hasExpired())
            QThread::msleep(50);
        QThread::msleep(100);
        return contents(started);
    }
    app::Program::SaveOutcome saveAs(const QString &name, app::SaveType type)
    {
        // The recording prompts hand this path and type back as the save dialog's answer, and
        // `showSaveDialog` acts on it.
        prompts.choice = app::Prompts::SaveChoice{QDir(saves()).filePath(name), type};
        return program.showSaveDialog();
    }

    // Members are built in order of declaration: `root` exists before `program` takes its path
    // from it, and `program` exists before `prompts` is given it.
    QTemporaryDir root;
    app::Program program{root.filePath(u"program"_s)};
    ExportPrompts prompts{program};
};

// Ideas in slots 1 to 4, the third deleted: its slot stays in both files,
// empty, and the start idea is handed over first.
TEST_F(ExportTest, ListAndHandOverFileKeepEverySlotInOrder)
{
    const QStringList tags = {make({60, 50}, u"sun"_s), make({200, 50}, u"sea"_s), make({340, 50}, u"sand"_s),
                              make({60, 200}, u"shell"_s)};
    // Deleting an idea leaves its slot in place, so the count stays at 4.
    program.document().deleteIdea(tags[2]);
    ASSERT_EQ(program.ideas().numideas(), 4);

    // The test expects a list export to return Cancelled even though beach.txt is written. Each
    // slot becomes one CR LF line, and the deleted slot becomes an empty one.
    EXPECT_EQ(saveAs(u"beach"_s, app::SaveType::List), app::Program::SaveOutcome::Cancelled);
    EXPECT_EQ(contents(QDir(saves()).filePath(u"beach.txt"_s)), "sun\r\nsea\r\n\r\nshell\r\n");
    EXPECT_TRUE(program.workingFolder().mapChanged) << "an export keeps nothing of the map";

    struct Case {
        const char *what;
        int current; // slot, 0 for none
        QStringList lines;
    };
    const QString target = QDir(saves()).filePath(u"beach.pwr"_s);
    const auto quoted = [](const QString &s) { return u'"' + s + u'"'; };
    // Expected hand-over lines: the chosen path with .pwr, the slot count, then one tag per slot
    // with "" for the deleted one. The current idea's tag swaps places with slot 1; with slot 4
    // current, the order is shell, sea, "", sun.
    const Case cases[] = {
        {"first idea current", 1,
         {quoted(target), u"\"4\""_s, quoted(tags[0]), quoted(tags[1]), u"\"\""_s, quoted(tags[3])}},
        {"fourth idea current: it changes places with the first", 4,
         {quoted(target), u"\"4\""_s, quoted(tags[3]), quoted(tags[1]), u"\"\""_s, quoted(tags[0])}},
    };
    putFilterProgram();
    for (const Case &c : cases) {
        // Removing the last case's copy makes `handedToFilter` wait for this run's file instead of
        // reading the old one.
        QFile::remove(QDir(program.programFolder()).filePath(u"started.ptx"_s));
        program.document().setCurrent(program.ideas().idea(c.current)->tag);
        prompts.shown.clear();
        saveAs(u"beach"_s, app::SaveType::Pagewright);
        EXPECT_EQ(prompts.shown, QStringList()) << c.what;
        // byte for byte: quoted fields, CR LF
        EXPECT_EQ(handedToFilter(), (c.lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8()) << c.what;
        // The swap is made only in the file; slot `c.current` still holds its own tag.
        EXPECT_EQ(program.ideas().idea(c.current)->tag, tags[c.current - 1]) << c.what << ": the tables stay";
    }
}

TEST_F(ExportTest, TheThirdIdeaCurrentIsHandedOverFirst)
{
    const QStringList tags = {make({60, 50}, u"sun"_s), make({200, 50}, u"sea"_s), make({340, 50}, u"sand"_s)};
    program.document().setCurrent(tags[2]);
    putFilterProgram();
    ASSERT_TRUE(program.exportToPagewright(u"/m/beach"_s));
    const QList<QByteArray> lines = handedToFilter().split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "\"/m/beach\"\r") << "the path as chosen";
    EXPECT_EQ(lines[2], '"' + tags[2].toUtf8() + "\"\r");
    EXPECT_EQ(lines[4], '"' + tags[0].toUtf8() + "\"\r");
}

// With no current idea, a message is shown and no infopw.ptx is written. With an idea current, the
// empty mapfold from SetUp cannot be run, which brings the message about the missing filter
// program.
TEST_F(ExportTest, PagewrightExportNeedsAStartIdeaAndTheFilterProgram)
{
    const QString sun = make({60, 50}, u"sun"_s);
    program.document().setCurrent(QString());
    saveAs(u"beach"_s, app::SaveType::Pagewright);
    EXPECT_EQ(prompts.shown, QStringList({u"Click an idea to start from."_s}));
    EXPECT_FALSE(QFile::exists(QDir(dataFolder()).filePath(u"infopw.ptx"_s)));

    // a mapfold that cannot be run: said plainly
    prompts.shown.clear();
    program.document().setCurrent(sun);
    saveAs(u"beach"_s, app::SaveType::Pagewright);
    EXPECT_EQ(prompts.shown, QStringList({app::Program::noFilterProgramText()}));
}

TEST_F(ExportTest, ThePagewrightDialogOffersAFreeName)
{
    struct Case {
        const char *what;
        QStringList present;
        QString offered;
    };
    QStringList all;
    // exported2.pwr to exported30.pwr, 29 names. With exported.pwr added, exported and exported2
    // to exported25 are all taken; the case expects exported25, the 25th and last name tried.
    for (int n = 2; n <= 30; ++n)
        all << u"exported%1.pwr"_s.arg(n);
    const Case cases[] = {
        {"empty folder", {}, u"exported"_s},
        {"exported, 2 and 3 taken", {u"exported.pwr"_s, u"exported2.pwr"_s, u"exported3.pwr"_s}, u"exported4"_s},
        {"a gap is used", {u"exported.pwr"_s, u"exported3.pwr"_s}, u"exported2"_s},
        {"other types do not count", {u"exported.txt"_s}, u"exported"_s},
        {"25 names tried at most", QStringList{u"exported.pwr"_s} + all, u"exported25"_s},
    };
    // the export needs an idea to start from before a name is asked
    program.exportToPagewrightAsk();
    // With no idea to start from, the message comes first and no name is ever offered.
    EXPECT_EQ(prompts.shown, QStringList({app::Program::noStartIdeaText()}));
    EXPECT_EQ(prompts.exportNames, QStringList());
    make({60, 50}, u"sun"_s);
    program.document().setCurrent(program.ideas().idea(1)->tag);
    for (const Case &c : cases) {
        // Each case starts from an empty folder that holds only its own `present` files.
        QDir(saves()).removeRecursively();
        QDir().mkpath(saves());
        for (const QString &name : c.present)
            put(QDir(saves()).filePath(name), "x");
        prompts.exportNames.clear();
        program.exportToPagewrightAsk();
        EXPECT_EQ(prompts.exportNames, QStringList({c.offered})) << c.what;
        EXPECT_EQ(prompts.offeredFolder, saves()) << c.what;
    }
    // a name typed without its ending gets it; the name last chosen is
    // offered again, without it
    prompts.exportChoice = QDir(saves()).filePath(u"rivers"_s);
    // The hand-over's target shows that the .pwr ending is added to the name chosen as "rivers".
    // The next ask offers that same path back, without the ending.
    program.exportToPagewrightAsk();
    const std::optional<common::HandOver> handedOver =
        common::readHandOverFile(QDir(dataFolder()).filePath(common::handOverFileName()));
    ASSERT_TRUE(handedOver);
    EXPECT_EQ(handedOver->target, QDir(saves()).filePath(u"rivers.pwr"_s));
    prompts.exportNames.clear();
    program.exportToPagewrightAsk();
    EXPECT_EQ(prompts.exportNames, QStringList({QDir(saves()).filePath(u"rivers"_s)}));
}

// ImageMagick's description of a picture file: its format and size.
QString identify(const QString &path)
{
    // Asks ImageMagick's identify for format and size, such as "PNG 398x298". A 30-second timeout
    // or an exit code other than 0 gives "unreadable: " plus identify's errors, so that a failing
    // check shows the reason.
    QProcess process;
    process.start(u"identify"_s, {u"-format"_s, u"%m %wx%h"_s, path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return u"unreadable: "_s + QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

TEST_F(ExportTest, PicturesOpenElsewhereAtThePageSizeLessTwoShowingTheIdeas)
{
    const QString sun = make({100, 100}, u"sun"_s);
    const QString sea = make({300, 200}, u"sea"_s);
    program.document().changeIdeas({sun}, [](map::IdeaFrame &f) { f.backColour = 0x00FFFF; }); // yellow
    program.document().changeIdeas({sea}, [](map::IdeaFrame &f) { f.backColour = 0xFF0000; }); // blue
    program.document().setCurrent(sun, true); // the selection is never in the picture
    // Points 20 pixels left of and 2 above each idea's centre, on the page, inside its box.
    const QPoint sunAt = program.ideas().ideaCentre(sun) + QPoint(-20, -2);
    const QPoint seaAt = program.ideas().ideaCentre(sea) + QPoint(-20, -2);

    struct Case {
        app::SaveType type;
        QString typed;
        QString file;
        QString described;
        // Largest difference allowed in any one channel; 0 for the lossless formats.
        int tolerance; // JPEG is lossy
    };
    // Png is typed as "map" without an ending and is expected to be saved as map.png; BMP3 is the
    // format name identify reports for these bitmaps.
    const Case cases[] = {{app::SaveType::Bitmap, u"map.bmp"_s, u"map.bmp"_s, u"BMP3 398x298"_s, 0},
                          {app::SaveType::Jpeg, u"map.jpg"_s, u"map.jpg"_s, u"JPEG 398x298"_s, 24},
                          {app::SaveType::Png, u"map"_s, u"map.png"_s, u"PNG 398x298"_s, 0}};
    for (const Case &c : cases) {
        saveAs(c.typed, c.type);
        const QString path = QDir(saves()).filePath(c.file);
        EXPECT_EQ(identify(path), c.described) << c.file.toStdString();
        const QImage picture(path);
        ASSERT_FALSE(picture.isNull()) << c.file.toStdString();
        // 2 pixels in from the page's corner
        const auto near = [&](QPoint at, QColor colour) {
            // Page point p is read at p − (2, 2) in the picture, so page (200, 280) is picture
            // (198, 278).
            const QColor seen = picture.pixelColor(at - QPoint(2, 2));
            return std::abs(seen.red() - colour.red()) <= c.tolerance &&
                   std::abs(seen.green() - colour.green()) <= c.tolerance &&
                   std::abs(seen.blue() - colour.blue()) <= c.tolerance;
        };
        EXPECT_TRUE(near(sunAt, Qt::yellow)) << c.file.toStdString();
        EXPECT_TRUE(near(seaAt, Qt::blue)) << c.file.toStdString();
        EXPECT_TRUE(near({200, 280}, Qt::white)) << c.file.toStdString() << ": the page";
    }
    // None of the three exports showed any message.
    EXPECT_EQ(prompts.shown, QStringList());
}

TEST_F(ExportTest, AFailedExportSaysTheFileCannotBeSavedThere)
{
    make({100, 100}, u"sun"_s);
    // Because "plain" is a file, not a folder, nothing can be created at plain/map.*.
    put(root.filePath(u"plain"_s), "a file, not a folder");
    for (const app::SaveType type : {app::SaveType::Bitmap, app::SaveType::Png, app::SaveType::List}) {
        prompts.shown.clear();
        const QString path = root.filePath(u"plain/map."_s) + app::saveTypeExtension(type);
        // Lists go through `exportList` and pictures through `exportPicture`; each must fail and
        // show the save error exactly once.
        const bool written = type == app::SaveType::List ? program.exportList(path) : program.exportPicture(path, type);
        EXPECT_FALSE(written);
        EXPECT_EQ(prompts.shown, QStringList({app::Program::saveErrorText()}));
    }
}

} // namespace
