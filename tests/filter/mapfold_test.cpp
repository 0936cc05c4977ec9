// mapfold run whole, as mindloom starts it: the hand-over file and the
// records in the data folder, the pagewright file and the web book made,
// the end dialog answered, the data folder tidied.
#include "filter/mapfold.h"

#include "storage/ziparchive.h"
#include "tests/filter/mapmaker.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/printers.h"

#include <QDesktopServices>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using filtertest::idea;

// Stands for the desktop's browser: remembers what it was asked to open.
class Browser : public QObject
{
    Q_OBJECT

public:
    // Registers this object as the handler for every file URL, calling the slot named "open", so
    // QDesktopServices::openUrl on a local file lands in the opened list instead of starting a
    // real program; the destructor removes the handler again so later tests never reach an object
    // that is gone.
    Browser() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    ~Browser() override { QDesktopServices::unsetUrlHandler(u"file"_s); }

    QList<QUrl> opened;

public Q_SLOTS:
    // This must be a slot, because the handler is invoked by name; that is why the class has
    // Q_OBJECT and the file includes its moc output at the end.
    void open(const QUrl &url) { opened.append(url); }
};

// Writes to the native user-scope settings filed under "pagewright" for both organisation and
// application. An empty version removes the whole AppVersion group, so the run finds no version at
// all; any other value is stored under AppVersion/AppVersion. Tests that set it reset it to empty
// afterwards so the value does not leak into the next test.
void setPagewrightVersion(const QString &version)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, u"pagewright"_s, u"pagewright"_s);
    if (version.isEmpty())
        store.remove(u"AppVersion"_s);
    else
        store.setValue(u"AppVersion/AppVersion"_s, version);
}

// Joins the text of every QLabel in the dialog with '|', in findChildren order, leaving out the
// label with the object name titleCapFIXLANG; for example, the end dialog's two labels give
// "Finished exporting.|Do you want to open the file in pagewright now?".
QString shownText(QWidget &dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog.findChildren<QLabel *>()) {
        if (label->objectName() != u"titleCapFIXLANG")
            texts.append(label->text());
    }
    return texts.join(u'|');
}

// A program folder with five ideas: the start idea with a clipart picture,
// notes and a sound, one with a drawn picture, one whose text needs
// escaping in a web page, and links between them.
struct FiveIdeas {
    // The members are built in declaration order: data and target are paths inside root, and map
    // writes into data, so root must stay first.
    QTemporaryDir root;
    QString data = root.filePath(u"data"_s);
    QString target = root.filePath(u"saves/trip.pwr"_s);
    filtertest::MapMaker map{data};

    FiveIdeas()
    {
        // The saves folder has to exist beforehand, because the export writes the target file and
        // the web book there.
        QDir().mkpath(root.filePath(u"saves"_s));
        QImage cloud(64, 32, QImage::Format_RGB32);
        cloud.fill(Qt::blue);
        QDir().mkpath(root.filePath(u"clipart/sky"_s));
        // The Weather record below refers to this picture as CLIP\sky\cloud.png, with backslashes.
        cloud.save(root.filePath(u"clipart/sky/cloud.png"_s));
        QImage drawn(48, 48, QImage::Format_RGB32);
        drawn.fill(Qt::yellow);
        // The drawn picture lies in the data folder; the Rain record refers to it as WORKn22.bmp.
        drawn.save(map.path(u"n22.bmp"_s));
        // A sound named after the start idea n11; the start page later refers to it as
        // PageSnd1.wav.
        filtertest::write(map.path(u"n11.wav"_s), "RIFF\x24\0\0\0WAVE");
        // The background file sits in the data folder; the test expects it both inside the archive
        // and still in the data folder after tidying.
        filtertest::write(map.path(u"bgcol.bin"_s), "\"16777215\"\r\n");

        storage::IdeaRecord weather = idea(u"Weather"_s);
        weather.hasPicture = true;
        weather.picRelFileName = u"CLIP\\sky\\cloud.png"_s;
        weather.notes = u"What the sky does"_s;
        map.addIdea(u"n11"_s, weather);
        storage::IdeaRecord rain = idea(u"Rain"_s);
        rain.hasPicture = true;
        rain.picRelFileName = u"WORKn22.bmp"_s;
        map.addIdea(u"n22"_s, rain);
        map.addIdea(u"n33"_s, idea(u"Sun"_s));
        // This text holds <, >, & and double quotes, so it tests how the record and the web page
        // each treat special characters.
        map.addIdea(u"n44"_s, idea(u"Wind <b>& \"gusts\""_s));
        map.addIdea(u"n55"_s, idea(u"Snow"_s));
        // n11 links out to n22 and n33, and n44 links in to it, so the start page gets three
        // buttons: Rain, Sun and Wind.
        map.addLink(u"c1"_s, u"n11"_s, u"n22"_s);
        map.addLink(u"c2"_s, u"n11"_s, u"n33"_s);
        map.addLink(u"c3"_s, u"n44"_s, u"n11"_s);
        map.addLink(u"c4"_s, u"n22"_s, u"n33"_s);
        map.addLink(u"c5"_s, u"n55"_s, u"n44"_s);
        // The ideas are handed over in this order, with n11 first, and page numbers follow it: n22
        // becomes page 2 and n44 becomes page 4.
        map.handOver(target, {u"n11"_s, u"n22"_s, u"n33"_s, u"n44"_s, u"n55"_s});
    }

    // Runs the filter on the program folder with a fixed size of 1280 by 800, so the shape
    // positions checked below stay the same from run to run.
    filter::Ending run() { return filter::runMapfold(root.path(), {1280, 800}); }
    // The path where the tests expect the web book: a folder next to the target in saves.
    QString webBook() const { return root.filePath(u"saves/trip web book"_s); }
};

// Takes the list by value and sorts the copy, so comparisons do not depend on the order of a
// directory listing or the archive.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

TEST(Mapfold, PagewrightFileAndWebBookFromAMap)
{
    setPagewrightVersion({});
    FiveIdeas map;
    Browser browser;
    QString asked;
    // Answers the next dialog with its ok button and records the dialog's object name in front of
    // its label texts.
    const auto yes = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &dialog) {
        asked = dialog.objectName() + u'|' + shownText(dialog);
    });
    ASSERT_EQ(map.run(), filter::Ending::Exported);
    EXPECT_EQ(asked, u"infoForm|Finished exporting.|Do you want to open the file in pagewright now?"_s);
    // Saying yes opens the web book's index.html, which the Browser catches rather than a real
    // program.
    EXPECT_EQ(browser.opened, QList<QUrl>({QUrl::fromLocalFile(map.webBook() + u"/index.html"_s)}));

    // the pagewright file: the pages, their sound and every ".bin"
    QTemporaryDir unpacked;
    storage::ZipArchive archive;
    ASSERT_TRUE(archive.open(map.target));
    ASSERT_EQ(archive.extractAll(unpacked.path()), storage::ZipArchive::Unpacked::Whole);
    // Ten entries in all: the five pages, one sound and four .bin files.
    EXPECT_EQ(sorted(archive.unpackedNames()),
              sorted({u"page1.pdr"_s, u"page2.pdr"_s, u"page3.pdr"_s, u"page4.pdr"_s, u"page5.pdr"_s,
                      u"PageSnd1.wav"_s, u"fileinfo.bin"_s, u"startPg.bin"_s, u"ProgLevel.bin"_s, u"bgcol.bin"_s}));
    QFile first(QDir(unpacked.path()).filePath(u"page1.pdr"_s));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QJsonObject page = QJsonDocument::fromJson(first.readAll()).object();
    EXPECT_EQ(page[u"sound"_s].toString(), u"PageSnd1.wav"_s);
    // Each shape is summed up as kind, text, extraInfo and rect[1], its top edge. The title sits
    // at 50, the picture and notes both at 150, and the buttons step down by 60 (150, 210, 270).
    // Each button's extraInfo carries its page number.
    QStringList shapes;
    for (const QJsonValue &shape : page[u"shapes"_s].toArray())
        shapes.append(shape[u"kind"_s].toString() + u' ' + shape[u"text"_s].toString() + u' ' +
                      shape[u"extraInfo"_s].toString() + u' ' + QString::number(shape[u"rect"_s][1].toInt()));
    EXPECT_EQ(shapes, QStringList({u"title Weather textbox 50"_s, u"picture   150"_s,
                                   u"notes What the sky does textbox 150"_s, u"button Rain button         2  150"_s,
                                   u"button Sun button         3  210"_s,
                                   u"button Wind <b>& 'gusts' button         4  270"_s}));
    QFile table(QDir(unpacked.path()).filePath(u"fileinfo.bin"_s));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    // The length 7 is passed because the prefix holds zero bytes, which would end a plain C string
    // early; only these first bytes are compared.
    EXPECT_TRUE(table.readAll().startsWith(QByteArray("\x08\x00\x03\x00" "1.5", 7)));

    // the data folder keeps the map and loses what the export wrote
    EXPECT_EQ(sorted(QDir(map.data).entryList(QDir::Files)),
              sorted({u"n11.txt"_s, u"n22.txt"_s, u"n33.txt"_s, u"n44.txt"_s, u"n55.txt"_s, u"c1.txt"_s,
                      u"c2.txt"_s, u"c3.txt"_s, u"c4.txt"_s, u"c5.txt"_s, u"n11.wav"_s, u"n22.bmp"_s,
                      u"bgcol.bin"_s, u"infopw.ptx"_s}));

    // the web book: a page per idea, every link and file it names there
    const QDir book(map.webBook());
    // The start idea's page is index.html, not page1.html.
    EXPECT_EQ(sorted(book.entryList({u"*.html"_s}, QDir::Files)),
              sorted({u"index.html"_s, u"page2.html"_s, u"page3.html"_s, u"page4.html"_s, u"page5.html"_s}));
    // Captures the value of every href or src attribute in a page.
    const QRegularExpression reference(uR"re((?:href|src)="([^"]*)")re"_s);
    int links = 0;
    for (const QString &name : book.entryList({u"*.html"_s}, QDir::Files)) {
        QFile file(book.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        // No page may name an http address, so every reference must point into the book itself.
        EXPECT_FALSE(html.contains(u"http"_s)) << name.toStdString();
        for (const QRegularExpressionMatch &match : reference.globalMatch(html)) {
            ++links;
            // Each reference, taken relative to the book folder, must be an existing file.
            EXPECT_TRUE(QFileInfo(book.filePath(match.captured(1))).isFile())
                << name.toStdString() << " names " << match.captured(1).toStdString();
        }
    }
    // ten link ends, two pictures and a sound
    EXPECT_EQ(links, 13);
    // The escaping check uses page4, because n44 is the fourth idea handed over.
    QFile windPage(book.filePath(u"page4.html"_s));
    ASSERT_TRUE(windPage.open(QIODevice::ReadOnly));
    // the record keeps the double quotes as apostrophes; the page escapes the rest
    EXPECT_TRUE(windPage.readAll().contains("<h1 class=\"title\">Wind &lt;b&gt;&amp; 'gusts'</h1>"));
}

TEST(Mapfold, TheWebBookOpensInABrowser)
{
    setPagewrightVersion({});
    FiveIdeas map;
    // Declining the end dialog means nothing is opened, so this test needs no Browser.
    const auto no = testsupport::answerNextDialog(u"cancel_but"_s);
    ASSERT_EQ(map.run(), filter::Ending::Exported);
    const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
    ASSERT_FALSE(chromium.isEmpty()) << "scripts/packages.sh test installs chromium";
    QTemporaryDir profile;
    QProcess browser;
    // Headless chromium prints the rendered DOM with --dump-dom. A fresh profile folder keeps it
    // apart from any other browser state, and the wait is capped at 60 seconds.
    browser.start(chromium, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s,
                             u"--user-data-dir="_s + profile.path(), u"--dump-dom"_s,
                             QUrl::fromLocalFile(map.webBook() + u"/index.html"_s).toString()});
    ASSERT_TRUE(browser.waitForFinished(60000));
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    EXPECT_TRUE(dom.contains(u"<h1 class=\"title\">Weather</h1>"_s)) << dom.toStdString();
    EXPECT_TRUE(dom.contains(u"href=\"page2.html\""_s)) << dom.toStdString();
}

TEST(Mapfold, EndDialogByPagewrightVersion)
{
    struct Case {
        QString version;
        QString button;
        QString dialog;
        bool opens;
    };
    // The version decides the dialog. With "0", infoForm is cancelled and nothing opens. With
    // 2.0.1, answering ok in infoForm opens the book. With 1.0.325 or 1.5.120, openItyourself
    // appears and its ok opens nothing.
    const Case cases[] = {
        {u"0"_s, u"cancel_but"_s, u"infoForm"_s, false},
        {u"2.0.1"_s, u"ok_but"_s, u"infoForm"_s, true},
        {u"1.0.325"_s, u"ok_but"_s, u"openItyourself"_s, false},
        {u"1.5.120"_s, u"ok_but"_s, u"openItyourself"_s, false},
    };
    for (const Case &c : cases) {
        setPagewrightVersion(c.version);
        // Each case gets its own program folder and Browser, so results from one case cannot carry
        // into the next.
        FiveIdeas map;
        Browser browser;
        QString shown;
        const auto answer =
            testsupport::answerNextDialog(c.button, [&](QWidget &dialog) { shown = dialog.objectName(); });
        EXPECT_EQ(map.run(), filter::Ending::Exported) << c.version.toStdString();
        EXPECT_EQ(shown, c.dialog) << c.version.toStdString();
        EXPECT_EQ(browser.opened.size(), c.opens ? 1 : 0) << c.version.toStdString();
        // In every case the target is made and no .pdr page is left in the data folder.
        EXPECT_TRUE(QFile::exists(map.target));
        EXPECT_TRUE(QDir(map.data).entryList({u"*.pdr"_s}).isEmpty());
    }
    setPagewrightVersion({});
}

// While the map is shared its records lie in the shared folder, which
// mindloom names: the pages come from there, and the hand-over file and
// the pages' files stay in the data folder, which is tidied as before.
TEST(Mapfold, ASharedMapsRecordsComeFromTheFolderNamed)
{
    setPagewrightVersion({});
    FiveIdeas map;
    const QString shared = map.root.filePath(u"shared"_s);
    QDir().mkpath(shared);
    // Moves every record and file except the hand-over file into the shared folder, so the run can
    // only find the map through the folder passed as the third argument.
    for (const QString &name : QDir(map.data).entryList(QDir::Files)) {
        if (name != u"infopw.ptx") {
            ASSERT_TRUE(QFile::rename(QDir(map.data).filePath(name), QDir(shared).filePath(name)));
        }
    }
    // A snapshot taken before the run, to prove afterwards that the run changed nothing in the
    // shared folder.
    const QStringList sharedFiles = sorted(QDir(shared).entryList(QDir::Files));
    const auto no = testsupport::answerNextDialog(u"cancel_but"_s);
    ASSERT_EQ(filter::runMapfold(map.root.path(), {1280, 800}, shared), filter::Ending::Exported);

    QTemporaryDir unpacked;
    storage::ZipArchive archive;
    ASSERT_TRUE(archive.open(map.target));
    ASSERT_EQ(archive.extractAll(unpacked.path()), storage::ZipArchive::Unpacked::Whole);
    QFile first(QDir(unpacked.path()).filePath(u"page1.pdr"_s));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QJsonObject page = QJsonDocument::fromJson(first.readAll()).object();
    // The sound n11.wav now lies only in the shared folder, yet the page still gets it.
    EXPECT_EQ(page[u"sound"_s].toString(), u"PageSnd1.wav"_s);
    EXPECT_EQ(page[u"shapes"_s].toArray().at(0)[u"text"_s].toString(), u"Weather"_s);
    EXPECT_EQ(page[u"shapes"_s].toArray().size(), 6) << "title, picture, notes and three buttons";
    // the shared folder is left as it was; the data folder keeps only the
    // hand-over file
    EXPECT_EQ(sorted(QDir(shared).entryList(QDir::Files)), sharedFiles);
    EXPECT_EQ(QDir(map.data).entryList(QDir::Files), QStringList{u"infopw.ptx"_s});
}

// "Yes" on a desktop where nothing opens files (no opener on the PATH):
// the pupil is told how to open the book by hand, under the file's name.
TEST(Mapfold, AWebBookThatCannotBeOpenedIsTold)
{
    // With 2.0.1, answering ok in the end dialog tries to open the book (see the version table
    // above). No Browser is installed here, so the real opener path runs.
    setPagewrightVersion(u"2.0.1"_s);
    FiveIdeas map;
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir noPrograms;
    // PATH now points at an empty temporary folder, so no opener program can be found.
    qputenv("PATH", noPrograms.path().toLocal8Bit());
    testsupport::DialogWatcher warning;
    QString title;
    QString told;
    // The first answer's callback arms a second answer for the warning that follows. It is stored
    // in the outer watcher so that it outlives the callback.
    const auto yes = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &) {
        warning = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &dialog) {
            title = dialog.windowTitle();
            told = shownText(dialog);
        });
    });
    EXPECT_EQ(map.run(), filter::Ending::Exported);
    // PATH and the version are restored straight after the run, before any check, so a failing
    // expectation cannot leave them changed.
    qputenv("PATH", path);
    setPagewrightVersion({});
    EXPECT_EQ(title, map.target + u" - Error 31"_s);
    EXPECT_EQ(told, u"Sorry, this file could not be automatically opened. If you have got pagewright installed on "
                    u"your computer, try starting pagewright, then opening the file from within pagewright."_s);
    EXPECT_TRUE(QFile::exists(map.target));
}

TEST(Mapfold, AMissingOrDamagedHandOverIsToldAndNothingMade)
{
    // Two cases: no hand-over file at all, and a short three-line file naming another target and
    // only n11. Both end with NoHandOver and the same message giving the path.
    for (const QByteArray &damaged : {QByteArray(), QByteArray("\"/tmp/x.pwr\"\r\n\"3\"\r\n\"n11\"\r\n")}) {
        FiveIdeas map;
        const QString handOver = map.map.path(u"infopw.ptx"_s);
        QFile::remove(handOver);
        if (!damaged.isEmpty())
            filtertest::write(handOver, damaged);
        QString told;
        const auto ok = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &dialog) { told = shownText(dialog); });
        EXPECT_EQ(map.run(), filter::Ending::NoHandOver);
        EXPECT_EQ(told, u"can't find "_s + handOver + u"\n\nPlease export the map again from mindloom."_s);
        // Nothing is made in the data folder: no pages, no web pages and no fileinfo.bin.
        EXPECT_TRUE(QDir(map.data).entryList({u"*.pdr"_s, u"*.html"_s, u"fileinfo.bin"_s}).isEmpty());
        EXPECT_FALSE(QFile::exists(map.target));
    }
}

TEST(Mapfold, AFileThatCannotBeReplacedIsToldAndThePagesStay)
{
    FiveIdeas map;
    // a folder that is a file: nothing can be made in it, not even by root
    filtertest::write(map.root.filePath(u"blocked"_s), "x");
    // The target lies under a plain file, so its folder can never be created.
    const QString target = map.root.filePath(u"blocked/trip.pwr"_s);
    // Hands the map over again, with only n11 and n22, aimed at the blocked target.
    map.map.handOver(target, {u"n11"_s, u"n22"_s});
    QString told;
    const auto ok = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &dialog) { told = shownText(dialog); });
    EXPECT_EQ(map.run(), filter::Ending::TargetBusy);
    EXPECT_EQ(told, u"Please close the file ["_s + target +
                        u"] currently open in pagewright.\n\nYou can then export the file again from mindloom"_s);
    // After TargetBusy, the two pages and fileinfo.bin stay in the data folder rather than being
    // tidied away.
    EXPECT_EQ(sorted(QDir(map.data).entryList({u"*.pdr"_s, u"fileinfo.bin"_s})),
              QStringList({u"fileinfo.bin"_s, u"page1.pdr"_s, u"page2.pdr"_s}));
}

} // namespace

#include "mapfold_test.moc"
