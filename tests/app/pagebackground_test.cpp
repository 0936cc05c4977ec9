// The page background panel on the main window: a right release on the
// bottom bar opens it, a square colours the page and takes any background
// picture away, an imported picture is drawn as large as the page allows.
#include "app/mainwindow.h"
#include "app/pagebackpanel.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/paths.h"
#include "edit/mapdocument.h"
#include "tests/support/dialoganswers.h"
#include "view/page.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Starts the whole program in a temporary folder and finds the panel, bar and page the tests
// drive.
class PageBackground : public testing::Test
{
protected:
    void SetUp() override
    {
        window = app::startUp(program, QString());
        ASSERT_TRUE(window);
        // Grabs and mapped geometry need a window on screen; the splash is closed so it does not
        // stay in front.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->splash()->close();
        panel = window->findChild<app::PageBackPanel *>(u"PageBackPD"_s);
        bar = window->findChild<QWidget *>(u"Bottombar"_s);
        page = window->findChild<view::Page *>();
        ASSERT_TRUE(panel && bar && page);
    }
    QString backpic() const
    {
        return common::joinPath(program.workingFolder().path, edit::MapDocument::pageBackgroundFile());
    }

    // Declared before program, which is built from this folder's path; members are built in
    // declaration order, so swapping them would pass a folder not yet made.
    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    app::PageBackPanel *panel = nullptr;
    QWidget *bar = nullptr;
    view::Page *page = nullptr;
};

TEST_F(PageBackground, ARightReleaseOnTheBarTogglesThePanelWithinTheBar)
{
    QTest::mouseRelease(bar, Qt::LeftButton, {}, {bar->width() / 2, 10});
    EXPECT_FALSE(panel->isVisible()) << "the left button belongs to the whiteboard tools";
    // A release 5 pixels from the bar's right end checks the case where the panel, left where the
    // click was, would reach past the bar.
    QTest::mouseRelease(bar, Qt::RightButton, {}, {bar->width() - 5, 10});
    ASSERT_TRUE(panel->isVisible());
    const QRect barRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
    EXPECT_EQ(panel->geometry().right(), barRect.right()) << "moved left to stay within the bar";
    // QRect::bottom is the last row the rectangle covers, so adding one says the panel ends
    // exactly on the bar's middle row.
    EXPECT_EQ(panel->geometry().bottom() + 1, barRect.center().y());
    EXPECT_NE(panel->findChild<QWidget *>(u"lineColBut"_s), nullptr);
    QTest::mouseRelease(bar, Qt::RightButton, {}, {20, 10});
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(PageBackground, ATallPictureStandsCentredAtFullHeightUntilAColourIsChosen)
{
    QImage tall(50, 200, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    const QString path = folder.filePath(u"tall.png"_s);
    ASSERT_TRUE(tall.save(path));
    ASSERT_TRUE(panel->importFile(path));
    ASSERT_TRUE(QFile::exists(backpic()));
    EXPECT_EQ(QImage(backpic()).size(), QSize(50, 200)) << "kept at its own size";

    const QImage shown = page->grab().toImage();
    const int middle = shown.width() / 2;
    // The picture fills the height, so it shows height × 50/200 wide: on an 800-high page that is
    // 200 wide, half is 100, and samples at middle ± 104 fall on the page beside it.
    const int half = shown.height() / 4 / 2; // 50 / 200 of the height, halved
    EXPECT_EQ(shown.pixel(middle, 1), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(middle, shown.height() - 2), qRgb(0, 0, 255));
    EXPECT_NE(shown.pixel(middle - half - 4, shown.height() / 2), qRgb(0, 0, 255));
    EXPECT_NE(shown.pixel(middle + half + 4, shown.height() / 2), qRgb(0, 0, 255));

    // The first square, red: the picture goes and the page is red.
    QTest::mouseRelease(bar, Qt::RightButton, {}, {20, 10});
    QTest::mouseClick(panel->swatch(0), Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(QFile::exists(backpic()));
    // The stored colour keeps red in its lowest byte, so red reads as 0x0000FF while the grab
    // shows qRgb(255, 0, 0).
    EXPECT_EQ(program.document().pageColour(), 0x0000FF);
    EXPECT_EQ(page->grab().toImage().pixel(middle, shown.height() / 2), qRgb(255, 0, 0));

    // One undo brings the picture back.
    program.document().undo();
    // Undo restores the file and its drawing, not just the colour.
    EXPECT_TRUE(QFile::exists(backpic()));
    EXPECT_EQ(page->grab().toImage().pixel(middle, shown.height() / 2), qRgb(0, 0, 255));
}

TEST_F(PageBackground, ABrokenPictureIsRefusedWithAMessage)
{
    const QString path = folder.filePath(u"broken.jpg"_s);
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Named .jpg but holding bytes no image reader can turn into a picture.
    broken.write("\xFF\xD8 not much of a photo");
    broken.close();
    QString told;
    // The next dialog's label texts are gathered into told before it is answered with ok_but; the
    // watcher stays alive until importFile has shown its message.
    const auto watcher = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &dialog) {
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            told += label->text();
    });
    EXPECT_FALSE(panel->importFile(path));
    EXPECT_TRUE(told.contains(app::PageBackPanel::importErrorText())) << told.toStdString();
    EXPECT_FALSE(QFile::exists(backpic()));
}

} // namespace
