#include "view/page.h"

#include "view/linepalette.h"
#include "map/links.h"

#include "app/mainwindow.h"
#include "look/picturebutton.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "storage/recordformat.h"
#include "storage/records.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/printers.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A half-screen window on the offscreen screen, driven the way a pupil
// drives it: presses, moves and releases on the page, typing into the box.
class PageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), settingsLines));
        window = app::startUp(program, QString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The page is used as the start screen leaves it.
        window->splash()->close();
        page = window->paper();
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent event(type, at, page->mapToGlobal(at), button, held, mods);
        QApplication::sendEvent(page, &event);
    }
    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, at, button, button, mods);
        m_held = button;
    }
    void moveTo(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, m_held); }
    void release(QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        send(QEvent::MouseButtonRelease, at, m_held, Qt::NoButton, mods);
        m_held = Qt::NoButton;
    }
    void click(QPointF at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        press(at, button, mods);
        release(at, mods);
    }
    // Drags in small steps, as a hand would.
    void drag(QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton)
    {
        press(from, button);
        for (int i = 1; i <= 8; ++i)
            moveTo(from + (to - from) * i / 8.0);
        release(to);
    }
    int makeIdea(QPointF at, const QString &text)
    {
        click(at);
        QTest::keyClicks(page->textEdit(), text);
        QTest::keyClick(page->textEdit(), Qt::Key_Return);
        return ideas().ideaAt(at);
    }
    const map::Ideas &ideas() { return program.ideas(); }
    const edit::EditingState &editing() { return program.document().editing(); }
    bool selected(int slot) { return editing().isSelected(ideas().idea(slot)->tag); }
    QPointF centreOf(int slot) { return ideas().idea(slot)->rect().center(); }
    int ideasInUse()
    {
        int n = 0;
        for (int slot = 1; slot <= ideas().numideas(); ++slot)
            n += ideas().inUse(slot) ? 1 : 0;
        return n;
    }

    QStringList settingsLines = {u"RunMaximised=False"_s};
    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    view::Page *page = nullptr;
    Qt::MouseButton m_held = Qt::NoButton;
};

TEST_F(PageTest, ClickingFromPlaceToPlaceWritesOneIdeaAfterAnother)
{
    click({100, 100});
    ASSERT_TRUE(page->textEdit()->isVisible());
    EXPECT_EQ(page->textEdit()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
    QTest::keyClicks(page->textEdit(), u"sun"_s);
    click({200, 300});
    EXPECT_EQ(ideas().idea(1)->frame.text(), u"sun");
    EXPECT_FALSE(ideas().idea(1)->tag.isEmpty());
    EXPECT_TRUE(editing().typing.open);
    EXPECT_EQ(ideas().ideaByTag(editing().typing.tag), 2);
    EXPECT_TRUE(editing().typing.isNewIdea);
    EXPECT_EQ(ideas().idea(2)->rect().center(), QPointF(200, 300));
}

struct PageDragCase {
    double distance;
    bool makesIdea;
    bool drawsRectangle;
};

class PageGesture : public PageTest, public testing::WithParamInterface<PageDragCase> {};

TEST_P(PageGesture, ClickNothingOrSelectionRectangle)
{
    const QPointF from(150, 150);
    const QPointF to = from + QPointF(GetParam().distance, 0);
    press(from);
    moveTo(to);
    EXPECT_EQ(page->rubberBandShown(), GetParam().drawsRectangle);
    release(to);
    EXPECT_FALSE(page->rubberBandShown());
    EXPECT_EQ(editing().typing.open, GetParam().makesIdea);
    EXPECT_EQ(ideasInUse(), GetParam().makesIdea ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Distances, PageGesture,
                         testing::Values(PageDragCase{3, true, false}, PageDragCase{5, false, false},
                                         PageDragCase{11, false, true}));

TEST_F(PageTest, SelectionRectangleTakesCentresStrictlyInside)
{
    const int a = makeIdea({100, 100}, u"a"_s);
    const int b = makeIdea({200, 200}, u"b"_s);
    const QPoint ca = ideas().ideaCentre(a);
    const QPoint cb = ideas().ideaCentre(b);
    // from above a to exactly b's centre height: b lies on the edge
    press(QPointF(ca) - QPointF(60, 60));
    moveTo(QPointF(cb.x() + 60, cb.y()));
    EXPECT_TRUE(selected(a));
    EXPECT_FALSE(selected(b));
    EXPECT_EQ(editing().numsel(), 1);
    moveTo(QPointF(cb.x() + 60, cb.y() + 1));
    EXPECT_TRUE(selected(b));
    EXPECT_EQ(editing().numsel(), 2);
    release(QPointF(cb.x() + 60, cb.y() + 1));
    EXPECT_EQ(editing().numsel(), 2);
}

struct IdeaMoveCase {
    double distance;
    bool opensTyping;
};

class IdeaGesture : public PageTest, public testing::WithParamInterface<IdeaMoveCase> {};

TEST_P(IdeaGesture, ClickOpensTypingMoveKeepsIt)
{
    const int slot = makeIdea({150, 150}, u"river"_s);
    const QPointF start = ideas().idea(slot)->rect().topLeft();
    const QPointF at = centreOf(slot);
    press(at);
    moveTo(at + QPointF(GetParam().distance, 0));
    release(at + QPointF(GetParam().distance, 0));
    EXPECT_EQ(editing().typing.open, GetParam().opensTyping);
    EXPECT_EQ(ideas().idea(slot)->rect().topLeft(), start + QPointF(GetParam().distance, 0));
}

INSTANTIATE_TEST_SUITE_P(Distances, IdeaGesture,
                         testing::Values(IdeaMoveCase{2, true}, IdeaMoveCase{3, false}));

TEST_F(PageTest, ShiftClickedIdeasMoveTogether)
{
    const int a = makeIdea({100, 100}, u"a"_s);
    const int b = makeIdea({250, 150}, u"b"_s);
    click(centreOf(a), Qt::LeftButton, Qt::ShiftModifier);
    click(centreOf(b), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(editing().numsel(), 2);
    const QPointF a0 = ideas().idea(a)->rect().topLeft();
    const QPointF b0 = ideas().idea(b)->rect().topLeft();
    // a right drag moves a whole selection
    drag(centreOf(b), centreOf(b) + QPointF(30, 40), Qt::RightButton);
    EXPECT_EQ(ideas().idea(a)->rect().topLeft(), a0 + QPointF(30, 40));
    EXPECT_EQ(ideas().idea(b)->rect().topLeft(), b0 + QPointF(30, 40));

    // but not a single idea
    click({350, 400});
    QTest::keyClick(page->textEdit(), Qt::Key_Escape);
    const QPointF single = ideas().idea(a)->rect().topLeft();
    // its release, where it was pressed, asks for the idea's properties
    bool properties = false;
    const auto watcher = testsupport::answerNextDialog(u"cancel_but"_s, [&](QWidget &) { properties = true; });
    drag(centreOf(a), centreOf(a) + QPointF(30, 40), Qt::RightButton);
    EXPECT_EQ(ideas().idea(a)->rect().topLeft(), single);
    EXPECT_TRUE(properties);
}

TEST_F(PageTest, DroppingOnTheBinDeletesWithoutAQuestion)
{
    const int keep = makeIdea({100, 100}, u"keep"_s);
    const int gone = makeIdea({200, 150}, u"gone"_s);
    const QPointF binCentre = page->ideasBin().center();
    const QPointF from = centreOf(gone);
    press(from);
    for (int i = 1; i <= 10; ++i)
        moveTo(from + (binCentre - from) * i / 10.0);
    EXPECT_TRUE(page->binLidOff());
    release(binCentre);
    EXPECT_FALSE(page->binLidOff());
    EXPECT_FALSE(ideas().inUse(gone));
    EXPECT_TRUE(ideas().inUse(keep));
    // the idea, and the link it was given to its neighbour when it was made
    EXPECT_EQ(ideas().deletions() + program.links().deletions(), 2);
    EXPECT_EQ(program.links().countLinksOf(ideas().idea(keep)->tag), 0);
}

// While the shared folder is away an idea's record cannot be deleted: the
// idea dropped on the bin goes back to where it was picked up, and that is
// the place written for everyone when the folder is back.
TEST_F(PageTest, AnIdeaTheBinCannotTakeGoesBackToWhereItWasPickedUp)
{
    const QString shared = folder.filePath(u"shared"_s);
    const QString away = folder.filePath(u"away"_s);
    ASSERT_TRUE(QDir().mkpath(shared));
    app::Program::writeSharedMarkers(shared);
    program.workingFolder().path = shared;
    program.access().sharedMode = true;
    program.access().userName = u"Ann"_s;
    const int slot = makeIdea({200, 150}, u"stays"_s);
    const QString tag = ideas().idea(slot)->tag;
    const QPointF pickedUp = ideas().idea(slot)->rect().topLeft();
    ASSERT_TRUE(program.changePoll().poll());
    const auto recordPlace = [&] {
        QFile record(QDir(shared).filePath(tag + u".txt"_s));
        const std::optional<storage::IdeaRecord> read =
            record.open(QIODevice::ReadOnly) ? storage::readIdeaRecord(record.readAll()) : std::nullopt;
        return read ? QPointF(read->x, read->y) : QPointF(-1, -1);
    };
    const QPointF placeBefore = recordPlace();
    ASSERT_NE(placeBefore, QPointF(-1, -1));

    ASSERT_TRUE(QDir().rename(shared, away));
    const QPointF binCentre = page->ideasBin().center();
    const QPointF from = centreOf(slot);
    press(from);
    for (int i = 1; i <= 10; ++i)
        moveTo(from + (binCentre - from) * i / 10.0);
    ASSERT_TRUE(page->binLidOff());
    release(binCentre);
    ASSERT_TRUE(ideas().inUse(slot));
    EXPECT_EQ(ideas().idea(slot)->rect().topLeft(), pickedUp);
    EXPECT_FALSE(page->binLidOff());

    ASSERT_TRUE(QDir().rename(away, shared));
    ASSERT_TRUE(program.changePoll().poll());
    EXPECT_EQ(recordPlace(), placeBefore);
    EXPECT_EQ(ideas().idea(slot)->rect().topLeft(), pickedUp);
}

TEST_F(PageTest, AnIdeaLyingOnTheBinGoesWithItsTypingBox)
{
    // made on the bin, then pressed with a little jitter: the lid opens and
    // the release deletes it, leaving no typing box behind
    const QPointF binCentre = page->ideasBin().center();
    const int slot = makeIdea(binCentre, u"near"_s);
    press(binCentre);
    moveTo(binCentre + QPointF(1, 0));
    EXPECT_TRUE(page->binLidOff());
    release(binCentre + QPointF(1, 0));
    EXPECT_FALSE(ideas().inUse(slot));
    EXPECT_FALSE(page->binLidOff());
    EXPECT_FALSE(editing().typing.open);
    EXPECT_FALSE(page->textEdit()->isVisible());
}

TEST_F(PageTest, DoubleClickOnTheBarePageStartsAnEmptyIdea)
{
    click({150, 150});
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(page->textEdit()->width() / 2.0, 5),
                      page->textEdit()->mapToGlobal(QPointF(page->textEdit()->width() / 2.0, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page->textEdit(), &twice);
    QTest::keyClicks(page->textEdit(), u"cat"_s);
    QTest::keyClick(page->textEdit(), Qt::Key_Return);
    EXPECT_EQ(ideas().idea(1)->frame.text(), u"cat");
}

TEST_F(PageTest, ADraggedIdeaComesToRestOnThePage)
{
    const int slot = makeIdea({100, 100}, u"edge"_s);
    drag(centreOf(slot), centreOf(slot) - QPointF(150, 0));
    EXPECT_EQ(ideas().idea(slot)->left, 0);
}

struct DeleteCase {
    int selected;
    QString question;
};

class DeleteKey : public PageTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteKey, AsksWithTheNumberOfIdeas)
{
    for (int i = 0; i < 3; ++i)
        makeIdea({80.0 + 100 * i, 120}, u"idea"_s);
    for (int slot = 1; slot <= GetParam().selected; ++slot)
        click(centreOf(slot), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(editing().numsel(), GetParam().selected);
    QString asked;
    const auto watcher = testsupport::answerNextDialog(u"YesBut"_s, [&](QWidget &d) {
        asked = d.findChild<QLabel *>(u"infoCap"_s)->text();
    });
    QTest::keyClick(page, Qt::Key_Delete);
    EXPECT_EQ(asked, GetParam().question);
    EXPECT_EQ(ideasInUse(), 3 - GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Plural, DeleteKey,
                         testing::Values(DeleteCase{1, u"Delete the 1 selected idea?"_s},
                                         DeleteCase{3, u"Delete the 3 selected ideas?"_s}));

TEST_F(PageTest, EscapeKeepsTheTextOrRemovesAnEmptyNewIdea)
{
    click({100, 100});
    QTest::keyClicks(page->textEdit(), u"moon"_s);
    QTest::keyClick(page->textEdit(), Qt::Key_Escape);
    EXPECT_FALSE(page->textEdit()->isVisible());
    EXPECT_EQ(ideas().idea(1)->frame.text(), u"moon");

    click({250, 250});
    QTest::keyClick(page->textEdit(), Qt::Key_Escape);
    EXPECT_EQ(ideasInUse(), 1);
}

// Emptying an idea that holds notes asks first: "No" keeps it with a
// blank, "Yes" deletes it. An idea that holds only its text goes unasked.
TEST_F(PageTest, EmptyingAnIdeaWithNotesAsksFirst)
{
    const int slot = makeIdea({150, 150}, u"cat"_s);
    program.document().changeIdeas({ideas().idea(slot)->tag}, [](map::IdeaFrame &f) { f.notes = u"they purr"_s; });
    for (const QString &button : {u"cancel_but"_s, u"YesBut"_s}) {
        click(centreOf(slot));
        ASSERT_TRUE(page->textEdit()->isVisible());
        page->textEdit()->selectAll();
        QTest::keyClick(page->textEdit(), Qt::Key_Backspace);
        QString asked;
        const auto watcher = testsupport::answerNextDialog(
            button, [&](QWidget &d) { asked = d.findChild<QLabel *>(u"infoCap"_s)->text(); });
        QTest::keyClick(page->textEdit(), Qt::Key_Return);
        EXPECT_EQ(asked, u"Delete this idea?");
    }
    EXPECT_FALSE(ideas().inUse(slot));
    EXPECT_EQ(ideasInUse(), 0);
}

// Typing stops where the text before a letter, followed by a "w", is wider
// than half the window, whatever the letter: the text is always the start of
// what was typed or pasted, never the narrow letters that still squeezed in.
TEST_F(PageTest, TypingStopsCleanlyAtHalfTheWindow)
{
    const QString sentence =
        u"When hot melted rock called magma rises through the crust and bursts out, the volcano erupts at last."_s;
    QFont arial(u"Arial"_s);
    arial.setPointSize(14);
    const QFontMetrics metrics(arial);
    const int half = program.view().layoutWidth / 2;
    auto *notice = page->findChild<QLabel *>(u"NoMoreIdeas"_s);
    struct Case {
        QString text;
        bool pasted;
    };
    const Case cases[] = {{QString(60, u'm'), false}, {sentence, false}, {sentence, true}};
    double y = 60;
    for (const Case &c : cases) {
        SCOPED_TRACE((c.text.left(12) + (c.pasted ? u" pasted"_s : u" typed"_s)).toStdString());
        notice->parentWidget()->hide();
        click({60, y});
        y += 60;
        if (c.pasted) {
            QApplication::clipboard()->setText(c.text);
            QTest::keyClick(page->textEdit(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(page->textEdit(), c.text);
        }
        const QString typed = page->textEdit()->text();
        EXPECT_TRUE(c.text.startsWith(typed)) << typed.toStdString();
        ASSERT_LT(typed.size(), c.text.size());
        EXPECT_GT(typed.size(), 5);
        EXPECT_LE(metrics.horizontalAdvance(typed.chopped(1) + u'w'), half);
        EXPECT_GT(metrics.horizontalAdvance(typed + u'w'), half);
        EXPECT_EQ(page->textEdit()->width(), metrics.horizontalAdvance(typed + u'w'));
        EXPECT_TRUE(notice->isVisibleTo(page));
        EXPECT_EQ(notice->text(), view::Page::ideaFullNotice());
        QTest::keyClick(page->textEdit(), Qt::Key_Return);
        EXPECT_EQ(ideas().idea(ideas().ideaAt({60, y - 60}))->frame.text(), typed);
    }
}

// A full idea made bigger is wider than typing lets a text grow: opening it,
// and making it smaller again, keep every letter, on the page and in its record.
TEST_F(PageTest, ATextSizeChangeNeverCutsAText)
{
    click({60, 100});
    QTest::keyClicks(page->textEdit(), QString(80, u'e'));
    const QString full = page->textEdit()->text();
    QTest::keyClick(page->textEdit(), Qt::Key_Return);
    const int slot = ideas().ideaAt({60, 100});
    ASSERT_NE(slot, 0);
    auto *bigger = page->findChild<look::PictureButton *>(u"MakeTextBiggerBut"_s);
    auto *smaller = page->findChild<look::PictureButton *>(u"MakeTextSmallerBut"_s);
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(bigger, Qt::LeftButton);
    click(centreOf(slot));
    ASSERT_TRUE(page->textEdit()->isVisible());
    EXPECT_EQ(page->textEdit()->text(), full);
    QTest::keyClick(page->textEdit(), Qt::Key_E);
    EXPECT_EQ(page->textEdit()->text(), full);
    QTest::keyClick(page->textEdit(), Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(smaller, Qt::LeftButton);
    EXPECT_EQ(ideas().idea(slot)->frame.text(), full);
    QFile record(program.records().recordPath(ideas().idea(slot)->tag));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const std::optional<storage::IdeaRecord> read = storage::readIdeaRecord(record.readAll());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, full);
}

// An idea made by any edge of the page lies wholly on it once typed, never
// under the toolbar, the bottom bar or past the window's side.
TEST_F(PageTest, AnIdeaMadeByAnEdgeLiesOnThePage)
{
    const QRectF pageRect(QPointF(0, 0), QSizeF(page->size()));
    const QPointF middle = pageRect.center();
    const QPointF places[] = {{4, middle.y()}, {middle.x(), 2}, {middle.x(), pageRect.bottom() - 2},
                              {pageRect.right() - 4, middle.y() + 60}};
    for (const QPointF at : places) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        click(at);
        ASSERT_TRUE(page->textEdit()->isVisible());
        EXPECT_TRUE(QRect(QPoint(0, 0), page->size()).contains(page->textEdit()->geometry()));
        QTest::keyClicks(page->textEdit(), u"hippopotamus"_s);
        const QString tag = editing().typing.tag;
        QTest::keyClick(page->textEdit(), Qt::Key_Return);
        const map::Idea *idea = ideas().idea(ideas().ideaByTag(tag));
        ASSERT_TRUE(idea);
        EXPECT_EQ(idea->frame.text(), u"hippopotamus");
        EXPECT_TRUE(pageRect.contains(idea->rect())) << idea->left << "," << idea->top;
    }
}

TEST_F(PageTest, TypingAtTheRightEdgeGrowsTheBoxToTheLeft)
{
    const int edge = page->width();
    click({edge - 20.0, 150});
    QTest::keyClicks(page->textEdit(), u"hippopotamus"_s);
    const QRect box = page->textEdit()->geometry();
    EXPECT_EQ(box.x() + box.width(), edge);
    EXPECT_GT(box.width(), 100);
    EXPECT_EQ(page->textEdit()->text(), u"hippopotamus");

    QTest::keyClick(page->textEdit(), Qt::Key_Return);
    const QRectF idea = ideas().idea(1)->rect();
    EXPECT_EQ(ideas().idea(1)->frame.text(), u"hippopotamus");
    EXPECT_LE(idea.right(), edge);
    EXPECT_GE(idea.left(), 0);

    // away from the edge the box keeps its left side and grows to the right
    click({100, 300});
    const int left = page->textEdit()->x();
    QTest::keyClicks(page->textEdit(), u"hippopotamus"_s);
    EXPECT_EQ(page->textEdit()->x(), left);
}

// Ctrl+A in the middle of typing commits the idea as Return would: its
// record is written before the selection.
TEST_F(PageTest, CtrlAWhileTypingKeepsTheTypedIdea)
{
    click({150, 150});
    QTest::keyClicks(page->textEdit(), u"sun"_s);
    const QString tag = editing().typing.tag;
    QTest::keyClick(page->textEdit(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(editing().typing.open);
    EXPECT_EQ(ideas().find(tag)->frame.text(), u"sun");
    EXPECT_TRUE(QFile::exists(QDir(program.workingFolder().path).filePath(tag + u".txt"_s)));
    EXPECT_EQ(editing().numsel(), 1);
}

TEST_F(PageTest, CtrlASelectsEveryIdeaAndBiggerTextGrowsThemAll)
{
    const int a = makeIdea({100, 100}, u"a"_s);
    const int b = makeIdea({200, 200}, u"b"_s);
    QTest::keyClick(page, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editing().numsel(), 2);
    click({300, 400});
    QTest::keyClick(page->textEdit(), Qt::Key_Escape);
    const QPointF centre = centreOf(a);
    QTest::mouseClick(page->findChild<look::PictureButton *>(u"MakeTextBiggerBut"_s), Qt::LeftButton);
    EXPECT_EQ(ideas().idea(a)->frame.ideaFontSize(), 18);
    EXPECT_EQ(ideas().idea(b)->frame.ideaFontSize(), 18);
    EXPECT_EQ(centreOf(a), centre);
}

// A whole page is drawn straight from the ideas, and the pictures made of
// them afterwards draw the same page: a box or text out of place, or a
// picture less sharp than the screen, would show as whole pixels changed,
// where the two ways of drawing differ by no more than a shade or two at
// the edges. Also run at twice the pixels, as on a high-resolution screen.
TEST_F(PageTest, AWholePageLooksTheSameBeforeAndAfterItsPicturesAreMade)
{
    makeIdea({100, 100}, u"river"_s);
    makeIdea({260, 140}, u"rain"_s);
    makeIdea({180, 300}, u"the sea, far away"_s);
    const QString map = folder.filePath(u"water.mlm"_s);
    ASSERT_TRUE(program.saveMapFile(map, 0xFFFFFF));
    bool opened = false;
    program.openMapFile(map, &opened);
    ASSERT_TRUE(opened);
    ASSERT_EQ(ideasInUse(), 3);
    const int a = ideas().ideaAt({100, 100});
    click(centreOf(a), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(editing().numsel(), 1);
    const auto pictured = [&] {
        int n = 0;
        for (int slot = 1; slot <= ideas().numideas(); ++slot)
            n += ideas().inUse(slot) && page->hasIdeaPicture(ideas().idea(slot)->tag) ? 1 : 0;
        return n;
    };

    const QImage straight = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pictured(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pictured() == 3; }, 5000));
    const QImage fromPictures = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(straight.size(), fromPictures.size());
    int differing = 0;
    int furthest = 0;
    for (int y = 0; y < straight.height(); ++y) {
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb s = straight.pixel(x, y);
            const QRgb p = fromPictures.pixel(x, y);
            if (s == p)
                continue;
            ++differing;
            furthest = std::max({furthest, std::abs(qRed(s) - qRed(p)), std::abs(qGreen(s) - qGreen(p)),
                                 std::abs(qBlue(s) - qBlue(p))});
        }
    }
    EXPECT_LE(furthest, 2);
    EXPECT_LT(differing, 200 * straight.devicePixelRatio() * straight.devicePixelRatio());
    // and the page shows the ideas at all
    const QPoint centre = (centreOf(a) * straight.devicePixelRatio()).toPoint();
    EXPECT_NE(straight.pixel(centre), straight.pixel(5, 5));
}

// A picture is made again for an idea that changes, the first time part of
// the page shows it, and the page shows the change.
TEST_F(PageTest, AChangedIdeaGetsANewPictureWhenPartOfThePageIsDrawn)
{
    const int a = makeIdea({100, 100}, u"cloud"_s);
    const QString tag = ideas().idea(a)->tag;
    page->repaint(ideas().idea(a)->rect().toAlignedRect());
    ASSERT_TRUE(page->hasIdeaPicture(tag));
    const QImage before = page->grab(ideas().idea(a)->rect().toAlignedRect()).toImage();

    click(centreOf(a));
    QTest::keyClicks(page->textEdit(), u"s"_s);
    QTest::keyClick(page->textEdit(), Qt::Key_Return);
    ASSERT_NE(ideas().idea(a)->frame.text(), u"cloud"_s);
    EXPECT_FALSE(page->hasIdeaPicture(tag));
    page->repaint(ideas().idea(a)->rect().toAlignedRect());
    EXPECT_TRUE(page->hasIdeaPicture(tag));
    EXPECT_NE(page->grab(ideas().idea(a)->rect().toAlignedRect()).toImage(), before);
}

TEST_F(PageTest, IdeaLimitShowsTheRedNotice)
{
    program.settings().maxNumIdeas = 1;
    makeIdea({100, 100}, u"only"_s);
    click({200, 200});
    auto *notice = page->findChild<QLabel *>(u"NoMoreIdeas"_s);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), u"You are only allowed to make 1 ideas per concept map.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notice->isVisible(); }, 5000));
}

// A map that is not being kept must not go unnoticed: that notice stays
// until the pupil clicks it, also through a passing notice shown over it.
TEST_F(PageTest, TheNotKeptNoticeStaysUntilThePupilClicksIt)
{
    program.settings().maxNumIdeas = 1;
    QFile blocked(folder.filePath(u"blocked"_s));
    ASSERT_TRUE(blocked.open(QIODevice::WriteOnly));
    program.workingFolder().path = blocked.fileName() + u"/data"_s;
    program.workingFolder().localDataFolder = program.workingFolder().path;
    makeIdea({100, 100}, u"volcano"_s);
    auto *notice = page->findChild<QLabel *>(u"NoMoreIdeas"_s);
    const QString notKept = storage::Records::notKeptNotice();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), notKept);
    QTest::qWait(3500);
    EXPECT_TRUE(notice->isVisible());

    click({300, 300});
    EXPECT_EQ(notice->text(), u"You are only allowed to make 1 ideas per concept map.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice->text() == notKept; }, 5000));
    EXPECT_TRUE(notice->isVisible());

    // the click puts it away and makes no idea on the page beneath
    QTest::mouseClick(notice, Qt::LeftButton);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(ideasInUse(), 1);
    EXPECT_FALSE(editing().typing.open);
}

// Links drawn by hand, without the automatic ones in the way.
class PageLinks : public PageTest
{
protected:
    PageLinks() { settingsLines << u"FurthestDist2LinkNewNode2SQ=0"_s << u"dontMoveLinkUnlessCloserThanSQ=-1"_s; }
    const map::Links &links() { return program.links(); }
    int selectedLink() { return links().linkByName(editing().selectedLink); }
    int linksInUse()
    {
        int n = 0;
        for (int slot = 1; slot <= links().numlinks(); ++slot)
            n += links().link(slot)->visible ? 1 : 0;
        return n;
    }
    // From just outside the right edge of `from`, inside its link zone.
    void dragLink(int from, int to)
    {
        const QRectF box = ideas().idea(from)->rect();
        const QPointF start(box.right() + 10, box.center().y());
        moveTo(start);
        drag(start, centreOf(to));
    }
};

TEST_F(PageLinks, DragFromTheLinkZoneMakesOneLink)
{
    const int a = makeIdea({80, 150}, u"sun"_s);
    const int b = makeIdea({300, 150}, u"rain"_s);
    const int c = makeIdea({200, 350}, u"cloud"_s);
    ASSERT_EQ(linksInUse(), 0);

    const QRectF box = ideas().idea(a)->rect();
    const QPointF start(box.right() + 10, box.center().y());
    moveTo(start);
    press(start);
    moveTo(centreOf(b));
    EXPECT_TRUE(page->dragLineShown());
    EXPECT_TRUE(page->dragLineSolid());
    release(centreOf(b));
    EXPECT_FALSE(page->dragLineShown());
    ASSERT_EQ(linksInUse(), 1);
    // end 1 is where the drag ended
    EXPECT_EQ(links().link(1)->end1, ideas().idea(b)->tag);
    EXPECT_EQ(links().link(1)->end2, ideas().idea(a)->tag);

    // already linked, either way round: the line stays dotted, no new link
    moveTo(start);
    press(start);
    moveTo(centreOf(b));
    EXPECT_FALSE(page->dragLineSolid());
    release(centreOf(b));
    dragLink(b, a);
    EXPECT_EQ(linksInUse(), 1);
    // back on the idea it started from: no link to itself
    dragLink(c, c);
    EXPECT_EQ(linksInUse(), 1);
}

TEST_F(PageLinks, TheDragLinePassesBeneathIdeas)
{
    const int a = makeIdea({80, 150}, u"sun"_s);
    const int b = makeIdea({300, 150}, u"WWWW"_s);
    const QRect box = ideas().idea(b)->rect().toAlignedRect().adjusted(4, 4, -4, -4);
    const QImage before = page->grab(box).toImage();

    // from a's link zone straight across b and its text
    const QRectF from = ideas().idea(a)->rect();
    const QPointF start(from.right() + 10, from.center().y());
    moveTo(start);
    press(start);
    moveTo(QPointF(ideas().idea(b)->rect().right() + 40, centreOf(b).y()));
    ASSERT_TRUE(page->dragLineShown());
    const QImage during = page->grab(box).toImage();
    release(start);
    EXPECT_TRUE(during == before) << "the drag line shows over the idea";
}

TEST_F(PageLinks, HandleDragReEndsTheLink)
{
    const int a = makeIdea({80, 150}, u"sun"_s);
    const int b = makeIdea({300, 150}, u"rain"_s);
    const int c = makeIdea({200, 350}, u"cloud"_s);
    program.document().addLink(ideas().idea(a)->tag, ideas().idea(b)->tag);
    click(links().link(1)->line.center());
    ASSERT_EQ(selectedLink(), 1);
    drag(editing().handleCentre(1), centreOf(c));
    EXPECT_EQ(links().link(1)->end1, ideas().idea(c)->tag);
    EXPECT_EQ(links().link(1)->line, QLineF(ideas().ideaCentre(c), ideas().ideaCentre(b)));
}

TEST_F(PageLinks, KeysAndThePaletteChangeTheSelectedLink)
{
    const int a = makeIdea({80, 150}, u"sun"_s);
    const int b = makeIdea({300, 150}, u"rain"_s);
    program.document().addLink(ideas().idea(a)->tag, ideas().idea(b)->tag);
    const QPointF middle = links().link(1)->line.center();

    click(middle);
    QTest::keyClick(page, Qt::Key_A);
    EXPECT_EQ(links().link(1)->arrowState, u"2");

    // the right button opens the palette with the arrowhead row
    click(middle, Qt::RightButton);
    view::LinePalette *palette = page->linePalette();
    ASSERT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->height(), 153);
    QTest::mouseClick(palette, Qt::LeftButton, {}, view::LinePalette::swatchRect(0).center());
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(links().link(1)->colour, 255); // red
    EXPECT_EQ(selectedLink(), 0);
    // the end handles go with the selection
    const QPointF handle = editing().handleCentre(1);
    const QImage drawn = page->grab().toImage();
    EXPECT_NE(drawn.pixelColor(handle.toPoint()), QColor(0x00, 0x00, 0xFF));

    click(middle, Qt::RightButton);
    QTest::mouseClick(palette, Qt::LeftButton, {}, view::LinePalette::arrowRect(0).center());
    EXPECT_EQ(links().link(1)->arrowState, u"0");

    // under "always" there is no arrowhead row and A does nothing
    program.settings().ArrowHeadsVisible = u"always"_s;
    click(middle, Qt::RightButton);
    EXPECT_EQ(palette->height(), 125);
    QTest::keyClick(page, Qt::Key_A);
    EXPECT_EQ(links().link(1)->arrowState, u"0");

    // Delete takes the selected link without a question
    click(middle);
    QTest::keyClick(page, Qt::Key_Delete);
    EXPECT_EQ(linksInUse(), 0);
    EXPECT_TRUE(ideas().inUse(a));
}

// Which way an arrowhead drawn on a line through `centre` along `axis` points:
// +1 along the axis, -1 against it, 0 when there is none. Only the
// arrowhead reaches more than the line's half width from the line; its base
// is the wide end of that part, its tip the narrow end.
int arrowheadPointing(const QImage &picture, QPointF centre, QPointF axis, QColor colour, int reach)
{
    std::vector<std::pair<double, double>> wide; // along, across
    for (int y = int(centre.y()) - reach; y <= int(centre.y()) + reach; ++y) {
        for (int x = int(centre.x()) - reach; x <= int(centre.x()) + reach; ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) >= 40 || std::abs(c.green() - colour.green()) >= 40 ||
                std::abs(c.blue() - colour.blue()) >= 40)
                continue;
            const QPointF d = QPointF(x, y) - centre;
            const double across = std::abs(d.x() * axis.y() - d.y() * axis.x());
            if (across > 2.5)
                wide.emplace_back(QPointF::dotProduct(d, axis), across);
        }
    }
    if (wide.size() < 6)
        return 0;
    const auto [least, most] = std::minmax_element(wide.begin(), wide.end());
    double widthAtLeast = 0, widthAtMost = 0;
    for (const auto &[along, across] : wide) {
        if (along < least->first + 3)
            widthAtLeast = std::max(widthAtLeast, across);
        if (along > most->first - 3)
            widthAtMost = std::max(widthAtMost, across);
    }
    return widthAtLeast > widthAtMost ? 1 : -1;
}

TEST_F(PageLinks, TheArrowheadChoicesPointAsTheLinkWouldOnThePage)
{
    // links across, back, down and aslant; each state's picture points the
    // way the link's arrowhead points once that state is chosen
    const QPointF ends[][2] = {{{80, 150}, {360, 150}}, {{360, 300}, {80, 300}}, {{240, 100}, {240, 380}},
                               {{140, 110}, {400, 260}}};
    for (const auto &line : ends) {
        const int a = makeIdea(line[0], u"sun"_s);
        const int b = makeIdea(line[1], u"rain"_s);
        program.document().addLink(ideas().idea(a)->tag, ideas().idea(b)->tag);
        const int slot = links().numlinks();
        const QColor colour = common::colourFromBgr(links().link(slot)->colour);
        for (int state : {1, 2}) {
            SCOPED_TRACE(testing::Message() << line[0].x() << "," << line[0].y() << " state " << state);
            const QPointF middle = links().link(slot)->line.center();
            click(middle, Qt::RightButton);
            view::LinePalette *palette = page->linePalette();
            ASSERT_TRUE(palette->isVisible());
            const QLineF drawnLine = links().link(slot)->line;
            const QPointF axis = (drawnLine.p2() - drawnLine.p1()) / drawnLine.length();
            const QRect choice = view::LinePalette::arrowRect(state);
            const int shown =
                arrowheadPointing(palette->grab().toImage(), QRectF(choice).center(), axis, colour, 11);
            QTest::mouseClick(palette, Qt::LeftButton, {}, choice.center());
            ASSERT_EQ(links().link(slot)->arrowState, QString::number(state));
            const int drawn = arrowheadPointing(page->grab().toImage(), middle, axis, colour, 13);
            // state 2 points at end 2, along the line
            EXPECT_EQ(drawn, state == 2 ? 1 : -1);
            EXPECT_EQ(shown, drawn);
        }
        program.document().deleteIdea(ideas().idea(a)->tag);
        program.document().deleteIdea(ideas().idea(b)->tag);
    }
}

TEST_F(PageLinks, DefaultLineColourForNewLinks)
{
    auto *button = window->findChild<look::PictureButton *>(u"lineColBut"_s);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    view::DefaultLineColourPanel *panel = page->defaultLineColourPanel();
    ASSERT_TRUE(panel->isVisible());
    QTest::mouseClick(panel, Qt::LeftButton, {}, view::DefaultLineColourPanel::barRect(1).center());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(program.settings().defaultLineColour, 0x0080FF); // orange, red in the low byte
    const int a = makeIdea({80, 150}, u"sun"_s);
    const int b = makeIdea({300, 150}, u"rain"_s);
    program.document().addLink(ideas().idea(a)->tag, ideas().idea(b)->tag);
    EXPECT_EQ(links().link(1)->colour, 0x0080FF);
}

TEST_F(PageLinks, AnotherPupilsLinkIsNotSelected)
{
    const int a = makeIdea({80, 150}, u"sun"_s);
    const int b = makeIdea({300, 150}, u"rain"_s);
    program.document().addLink(ideas().idea(a)->tag, ideas().idea(b)->tag);
    program.access().sharedMode = true;
    program.access().userName = u"Sam"_s;
    // the link was made before the pupil gave a name: nobody owns it
    click(links().link(1)->line.center());
    EXPECT_EQ(selectedLink(), 1);
    click({200, 400});
    QTest::keyClick(page->textEdit(), Qt::Key_Escape);

    program.access().userName = u"Alex"_s;
    program.document().addLink(ideas().idea(b)->tag, ideas().idea(a)->tag);
    program.access().userName = u"Sam"_s;
    program.document().deleteLink(program.links().link(1)->name);
    click(links().link(2)->line.center());
    EXPECT_EQ(selectedLink(), 0);
    auto *notice = page->findChild<QLabel *>(u"NoMoreIdeas"_s);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), u"This line was created by someone else!");
}

} // namespace
