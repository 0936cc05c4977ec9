// Web research: the map squeezed into the left half of the screen beside
// the browser, and back to the whole screen with "Maximise".
#include "app/webresearch.h"

#include "app/browserplacer.h"
#include "app/connectmenu.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "common/numbers.h"
#include "common/textfile.h"
#include "view/page.h"
#include "writing/writingwindow.h"
#include "tests/app/startwindow.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/files.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the desktop's browser: takes the pages it is asked to open.
class Browser : public QObject
{
    Q_OBJECT

public:
    Browser()
    {
        for (const QString &scheme : {u"http"_s, u"https"_s, u"file"_s})
            QDesktopServices::setUrlHandler(scheme, this, "openPage");
    }
    ~Browser() override
    {
        for (const QString &scheme : {u"http"_s, u"https"_s, u"file"_s})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    Browser(const Browser &) = delete;
    Browser &operator=(const Browser &) = delete;

    QList<QUrl> opened;

public Q_SLOTS:
    void openPage(const QUrl &page) { opened.append(page); }
};

class WebResearch : public testing::Test
{
protected:
    void start(const QStringList &settings = {})
    {
        ASSERT_NO_FATAL_FAILURE(testsupport::startWindow(program, window, settings));
        research = window->webResearch();
    }
    // The "Connect" button, then the menu's web research line.
    void chooseWebResearch()
    {
        QTest::mouseClick(window->connectButton(), Qt::LeftButton);
        app::ConnectMenu *menu = window->connectMenu();
        ASSERT_TRUE(menu->isVisible());
        const QRect line = menu->entryRect(app::ConnectMenu::WebResearchEntry);
        ASSERT_FALSE(line.isEmpty());
        QTest::mouseClick(menu, Qt::LeftButton, {}, line.center());
    }
    QPointF centre(int slot) const { return program.ideas().idea(slot)->rect().center(); }
    QByteArray record(int slot) const
    {
        return testsupport::fileBytes(QDir(program.workingFolder().localDataFolder)
                                          .filePath(program.ideas().idea(slot)->tag + u".txt"_s));
    }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    app::WebResearch *research = nullptr;
};

// Every idea's centre goes to half its distance from the page's left edge
// (and keeps its share of the page's height, a little less in the half
// window) and comes back exactly; what the records say never changes. An
// idea made beside the browser keeps its share of the page too.
TEST_F(WebResearch, IdeasSqueezeIntoTheLeftHalfAndComeBack)
{
    Browser browser;
    start({u"WebPageToOpen=https://en.wikipedia.org/wiki/Tree"_s});
    const QRect available = window->screen()->availableGeometry();
    const int wide = window->paper()->width();
    const int tall = window->paper()->height();
    ASSERT_EQ(window->width(), available.width());
    const QPoint minimiseAt = window->minimiseButton()->pos();
    const QList<QPointF> places = {{600, 100}, {300, 180}, {40, 260}, {wide - 30.0, 340}, {wide / 2.0, 420}};
    QList<int> slots;
    QList<QPointF> before;
    QList<QByteArray> records;
    for (const QPointF &place : places) {
        slots.append(testsupport::typeIdea(program.document(), place, u"idea %1"_s.arg(slots.size())));
        ASSERT_GT(slots.last(), 0);
        before.append(centre(slots.last()));
        records.append(record(slots.last()));
    }

    chooseWebResearch();
    ASSERT_TRUE(research->isOpen());
    EXPECT_EQ(window->geometry(), QRect(available.topLeft(),
                                        QSize(int(common::roundHalfEven(available.width() / 2.0)),
                                              available.height() - 32)));
    const int narrow = window->paper()->width();
    EXPECT_EQ(narrow, window->width());
    for (int i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(centre(slots[i]).x(), before[i].x() * narrow / wide, 1e-9);
        EXPECT_NEAR(centre(slots[i]).y(), before[i].y() * window->paper()->height() / tall, 1e-9);
        EXPECT_TRUE(QRectF(window->paper()->rect()).contains(centre(slots[i])));
    }
    // The teacher's page in the desktop's browser, which goes in the right half.
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(u"https://en.wikipedia.org/wiki/Tree"_s)});
    EXPECT_TRUE(research->placer().placing());
    EXPECT_EQ(research->browserPlace(), QRect(available.x() + window->width(), available.y(),
                                              available.width() - window->width(), window->height()));
    // "Maximise" stands where the minimise button stood, which moves left;
    // the connect menu's line says "Maximise" too.
    EXPECT_TRUE(research->maximiseButton()->isVisible());
    EXPECT_FALSE(window->connectButton()->isVisible());
    EXPECT_EQ(research->maximiseButton()->x(), window->exitButton()->x() - research->maximiseButton()->width() - 3);
    EXPECT_EQ(window->minimiseButton()->x(), research->maximiseButton()->x() - window->minimiseButton()->width() - 3);
    EXPECT_EQ(window->connectMenu()->entryCaption(app::ConnectMenu::WebResearchEntry), u"Maximise"_s);

    // An idea made at 200 beside the browser stands at 400 of the whole page.
    const int added = testsupport::typeIdea(program.document(), {200, 500}, u"found"_s);
    ASSERT_GT(added, 0);
    const QByteArray addedRecord = record(added);

    // The writing window opened and closed meanwhile moves nothing for good.
    QTest::mouseClick(window->textButton(), Qt::LeftButton);
    ASSERT_TRUE(window->writingWindow()->isVisible());
    window->hideWritingWindow();

    QTest::mouseClick(research->maximiseButton(), Qt::LeftButton);
    EXPECT_FALSE(research->isOpen());
    EXPECT_FALSE(research->placer().placing());
    EXPECT_EQ(window->width(), available.width());
    EXPECT_EQ(window->paper()->width(), wide);
    for (int i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(i);
        // exactly: a box a hair off a half pixel is drawn a pixel away
        EXPECT_EQ(centre(slots[i]).x(), before[i].x());
        EXPECT_EQ(centre(slots[i]).y(), before[i].y());
        EXPECT_EQ(record(slots[i]), records[i]);
    }
    EXPECT_NEAR(centre(added).x(), 200.0 * wide / narrow, 1e-9);
    EXPECT_EQ(record(added), addedRecord);
    EXPECT_FALSE(research->maximiseButton()->isVisible());
    EXPECT_TRUE(window->connectButton()->isVisible());
    EXPECT_EQ(window->minimiseButton()->pos(), minimiseAt);
    EXPECT_EQ(window->connectMenu()->entryCaption(app::ConnectMenu::WebResearchEntry), u"Web research"_s);

    // The settings written at exit still say to start maximised.
    program.saveSettings();
    const QStringList written = common::readTextFileLines(program.settingsFilePath()).value_or(QStringList());
    EXPECT_TRUE(written.contains(u"RunMaximised=True"_s));
}

// Without a browser the map still waits in its half and "Maximise" brings
// it back; nothing is said. Closing at full width changes nothing.
TEST_F(WebResearch, WithoutABrowserMaximiseStillWorks)
{
    start();
    const int slot = testsupport::typeIdea(program.document(), {500, 200}, u"sky"_s);
    const QPointF before = centre(slot);
    const QRect full = window->geometry();
    research->closeWebResearch();
    EXPECT_EQ(window->geometry(), full);
    EXPECT_EQ(centre(slot), before);
    EXPECT_TRUE(window->connectButton()->isVisible());

    // The offscreen desktop has no browser to open the page with.
    chooseWebResearch();
    EXPECT_TRUE(research->isOpen());
    EXPECT_LT(window->width(), full.width());
    EXPECT_FALSE(research->placer().placing());
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top != window.get() && top->isVisible() && top->isWindow() && top->inherits("QDialog"))
            << top->objectName().toStdString();

    QTest::mouseClick(research->maximiseButton(), Qt::LeftButton);
    EXPECT_FALSE(research->isOpen());
    EXPECT_EQ(window->geometry(), full);
    EXPECT_EQ(centre(slot), before);
}

// Beside the browser the toolbar's "Maximise" stands in for the connect
// button, also after the writing window was opened and closed; the export
// gives the map its whole screen back before it asks anything.
TEST_F(WebResearch, TheConnectButtonStaysAwayAndTheExportMaximisesFirst)
{
    start();
    chooseWebResearch();
    ASSERT_TRUE(research->isOpen());
    QTest::mouseClick(window->textButton(), Qt::LeftButton);
    ASSERT_TRUE(window->writingWindow()->isVisible());
    window->hideWritingWindow();
    EXPECT_FALSE(window->connectButton()->isVisible());
    EXPECT_TRUE(research->isOpen());

    window->connectMenu()->show();
    const QRect exportLine = window->connectMenu()->entryRect(app::ConnectMenu::ExportEntry);
    int widthWhenAsked = 0;
    {
        // No idea is current: the export asks for one, once the window is whole.
        const auto watcher = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &) { widthWhenAsked = window->width(); });
        QTest::mouseClick(window->connectMenu(), Qt::LeftButton, {}, exportLine.center());
    }
    EXPECT_FALSE(research->isOpen());
    EXPECT_EQ(widthWhenAsked, window->screen()->availableGeometry().width());
    EXPECT_EQ(window->width(), widthWhenAsked);
}

} // namespace

#include "webresearch_test.moc"
