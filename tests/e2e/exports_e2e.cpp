// A pupil saves the map as a picture, and as a pagewright file made by the
// real mapfold, through the save dialog's file types on a real desktop.
#include "tests/e2e/desktopsession.h"

#include "storage/ziparchive.h"
#include "tests/support/printers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using testsupport::ideaAt;
using testsupport::isTypingBox;

constexpr int kPageTop = 44;

// Types an idea at the point and waits until the page shows its box.
void typeIdea(testsupport::DesktopSession &desktop, QPoint at, const QString &text)
{
    desktop.click(at);
    ASSERT_TRUE(isTypingBox(desktop.waitForScreen([&](const QImage &s) { return isTypingBox(s, at + QPoint(20, 0)); }),
                            at + QPoint(20, 0)));
    desktop.type(text);
    desktop.key(u"Return"_s);
    ASSERT_TRUE(ideaAt(desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, at); }), at));
}

// The save dialog: a name, then the file type that many rows down the list.
void saveAs(testsupport::DesktopSession &desktop, const QString &name, int typeRow)
{
    desktop.click({88 + 18, 4 + 18}); // Save
    ASSERT_TRUE(desktop.waitForWindow(u"Save"_s)) << "no save dialog";
    desktop.type(name);
    desktop.key(u"Tab"_s);
    for (int i = 0; i < typeRow; ++i)
        desktop.key(u"Down"_s);
    QThread::msleep(300);
    desktop.key(u"Return"_s);
    ASSERT_TRUE(desktop.waitForNoWindow(u"Save"_s));
}

TEST(Exports, APictureSavedThroughTheSaveDialogShowsTheMap)
{
    testsupport::DesktopSession desktop;
    // maps are saved in the home's documents folder
    const QString documents = desktop.homeFolder() + u"/Documents"_s;
    QDir().mkpath(documents);
    ASSERT_TRUE(desktop.startOnEmptyPage()) << desktop.mindloomOutput().toStdString();

    const QPoint volcano(300, 300);
    ASSERT_NO_FATAL_FAILURE(typeIdea(desktop, volcano, u"volcano"_s));
    // "Export as picture (*.png)", the sixth type
    ASSERT_NO_FATAL_FAILURE(saveAs(desktop, u"volcano"_s, 5));

    const QString picture = documents + u"/volcano.png"_s;
    for (QDeadlineTimer wait(10000); !QFile::exists(picture) && !wait.hasExpired();)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(picture)) << QDir(documents).entryList(QDir::Files).join(u", "_s).toStdString();
    const QImage written(picture);
    ASSERT_FALSE(written.isNull());
    // the page less 2 each way, the idea where it is on the page
    EXPECT_EQ(written.width(), 1280 - 2);
    EXPECT_EQ(written.height(), 800 - kPageTop - 32 - 2);
    EXPECT_TRUE(ideaAt(written, volcano - QPoint(2, kPageTop + 2)));
    EXPECT_FALSE(ideaAt(written, {900, 300}));
}

// Five ideas exported as a pagewright file: mindloom hands them over and
// starts mapfold, which makes the file with a page per idea and the web
// book beside it, asks whether to open it, and tidies up after itself.
TEST(Exports, APagewrightFileIsMadeByMapfold)
{
    testsupport::DesktopSession desktop;
    // maps are saved in the home's documents folder
    const QString documents = desktop.homeFolder() + u"/Documents"_s;
    QDir().mkpath(documents);
    ASSERT_TRUE(desktop.startOnEmptyPage()) << desktop.mindloomOutput().toStdString();

    const QStringList words = {u"sun"_s, u"moon"_s, u"stars"_s, u"clouds"_s, u"rain"_s};
    for (int i = 0; i < words.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(typeIdea(desktop, {200 + 180 * i, 250 + 60 * (i % 2)}, words[i]));
    // the idea typed last is the one the pagewright file starts from
    ASSERT_NO_FATAL_FAILURE(saveAs(desktop, u"sky"_s, 3));

    // mapfold's end dialog: "No", so nothing is opened
    const std::optional<QRect> finished = desktop.waitForWindow(u"mindloom filter"_s, 60000);
    desktop.saveScreenshot(u"exports-mapfold-finished"_s);
    ASSERT_TRUE(finished) << desktop.mindloomOutput().toStdString();
    desktop.click(finished->topLeft() + QPoint(188 + 48, 184 + 36));
    ASSERT_TRUE(desktop.waitForNoWindow(u"mindloom filter"_s));

    const QString target = documents + u"/sky.pwr"_s;
    storage::ZipArchive archive;
    ASSERT_TRUE(archive.open(target)) << QDir(documents).entryList().join(u", "_s).toStdString();
    QTemporaryDir unpacked;
    ASSERT_EQ(archive.extractAll(unpacked.path()), storage::ZipArchive::Unpacked::Whole);
    QStringList pages = QDir(unpacked.path()).entryList({u"*.pdr"_s}, QDir::Files);
    EXPECT_EQ(pages.size(), 5) << pages.join(u", "_s).toStdString();
    QFile first(QDir(unpacked.path()).filePath(u"page1.pdr"_s));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_TRUE(first.readAll().contains("\"rain\"")) << "the first page is the idea typed last";

    const QDir book(documents + u"/sky web book"_s);
    EXPECT_EQ(book.entryList({u"*.html"_s}, QDir::Files).size(), 5);
    QFile index(book.filePath(u"index.html"_s));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_TRUE(index.readAll().contains("rain"));
    // nothing of the export is left among the map's records
    const QString data = desktop.programFolder() + u"/data"_s;
    EXPECT_TRUE(QDir(data).entryList({u"*.pdr"_s, u"fileinfo.bin"_s, u"startPg.bin"_s}).isEmpty());
    // the map itself is still to be saved
    EXPECT_TRUE(desktop.mindloomRunning());
}

} // namespace
