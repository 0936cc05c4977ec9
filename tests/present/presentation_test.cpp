// Presenting a map idea by idea from the "Connect" menu, with the main
// window as the pupil uses it: what shows, where the buttons go, and that
// nothing of it reaches the map's records or the undo history.
#include "app/connectmenu.h"
#include "app/ideaformatting.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "formatui/feltpens.h"
#include "formatui/notestip.h"
#include "look/picturebutton.h"
#include "present/pencase.h"
#include "present/presentation.h"
#include "present/prestoolbar.h"
#include "tests/support/dialoganswers.h"
#include "view/page.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Starts the whole program maximised, closes the splash, and keeps the page and the presentation
// for the tests. The records() snapshot and the undo count let tests prove that presenting changes
// nothing.
class Presenting : public testing::Test
{
protected:
    void SetUp() override
    {
        // Written before startUp so that it reads RunMaximised=True and
        // FurthestDist2LinkNewNode2SQ=0.
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(),
                                               {u"RunMaximised=True"_s, u"FurthestDist2LinkNewNode2SQ=0"_s}));
        window = app::startUp(program, QString());
        // Waits until the window is on screen so that grabs and clicks land on drawn widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->splash()->close();
        page = window->paper();
        presentation = window->presentation();
    }

    // Delivers the event straight to the page with sendEvent, not through the event queue. The
    // global position is the page point mapped to the screen.
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, page->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(page, &event);
    }
    void click(QPointF at)
    {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // Four moves with the left button held. For example, (300,300) to (500,300) passes x 350, 400,
    // 450 and 500, so the page sees a drag and not a click.
    void drag(QPointF from, QPointF to)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // A click on empty page opens the text editor, and Return commits the text. Returns the tag
    // now at that point, which is empty if no idea was made there.
    QString makeIdea(QPointF at, const QString &text)
    {
        click(at);
        QTest::keyClicks(page->textEdit(), text);
        QTest::keyClick(page->textEdit(), Qt::Key_Return);
        return program.ideas().tagAt(at);
    }
    // The presentation looks buttons up by slot, not by tag.
    int slot(const QString &tag) const { return program.ideas().ideaByTag(tag); }
    QRectF box(const QString &tag) const { return program.ideas().find(tag)->rect(); }
    // Presents from the idea through the "Connect" button and menu.
    void presentFrom(const QString &tag)
    {
        // An empty tag leaves the current idea as it is, for the cases with no current idea.
        if (!tag.isEmpty())
            program.document().setCurrent(tag, true);
        QTest::mouseClick(window->connectButton(), Qt::LeftButton);
        app::ConnectMenu *menu = window->connectMenu();
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                          menu->entryRect(app::ConnectMenu::PresentEntry).center());
    }
    void pressButtonOf(const QString &tag)
    {
        // Asserting first makes a missing or hidden button fail the test instead of clicking
        // nothing. A fatal assert here only leaves this helper, so the caller carries on.
        look::PictureButton *button = presentation->presButton(slot(tag));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisibleTo(page)) << tag.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Every record file of the data folder and its bytes.
    std::map<QString, QByteArray> records() const
    {
        // Maps each file name in the working folder to its bytes, leaving out files that cannot be
        // opened. Comparing two snapshots reveals any write.
        std::map<QString, QByteArray> files;
        const QDir dir(program.workingFolder().path);
        for (const QString &name : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                files[name] = file.readAll();
        }
        return files;
    }
    // Grabs the whole page on every call, so each pixel reflects the drawing at that moment.
    QColor pixel(QPoint at) { return page->grab().toImage().pixelColor(at); }

    // Construction follows declaration order (folder, program, window), and destruction runs in
    // reverse, so the window goes before the program and folder it uses.
    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    view::Page *page = nullptr;
    present::Presentation *presentation = nullptr;
};

// What a case builds: ideas named by letter at their centres, links by
// their two ends (end 1 first), the idea presented from and the buttons
// pressed in turn; then which ideas show and which buttons, with their sign.
struct WalkCase {
    const char *name;
    std::vector<std::pair<char, QPointF>> ideas;
    std::vector<std::pair<char, char>> links;
    // pressed lists, in order, the letters whose buttons are pressed. shown lists the letters
    // expected on the page. buttons maps each letter expected to have a visible button to its
    // sign, '+' or '-'.
    char start;
    std::string pressed;
    std::string shown;
    std::map<char, char> buttons;
};

class Walking : public Presenting, public testing::WithParamInterface<WalkCase>
{
};

// For example, in CollapsingFolds, pressing B reveals B and offers C and D. Pressing C reveals C.
// Pressing B again folds B, C and D away, leaving A shown and B's button back at '+'.
const WalkCase kWalks[] = {
    {"OneIdeaWithoutLinks", {{'A', {300, 200}}}, {}, 'A', "", "A", {}},
    {"ThreeNeighboursEachGetAPlus",
     {{'A', {300, 250}}, {'B', {100, 100}}, {'C', {560, 250}}, {'D', {300, 420}}},
     {{'A', 'B'}, {'C', 'A'}, {'A', 'D'}},
     'A', "", "A", {{'B', '+'}, {'C', '+'}, {'D', '+'}}},
    {"NeighbourLinkedTwiceGetsOneButton",
     {{'A', {200, 200}}, {'B', {450, 300}}},
     {{'A', 'B'}, {'B', 'A'}},
     'A', "", "A", {{'B', '+'}}},
    {"ExpandingRevealsTheNeighbourAndOffersItsOwn",
     {{'A', {100, 250}}, {'B', {350, 250}}, {'C', {600, 250}}},
     {{'A', 'B'}, {'B', 'C'}},
     'A', "BC", "ABC", {{'B', '-'}, {'C', '-'}}},
    {"CollapsingFoldsAwayWhatWasRevealedFromIt",
     {{'A', {100, 250}}, {'B', {350, 250}}, {'C', {600, 250}}, {'D', {350, 420}}},
     {{'A', 'B'}, {'B', 'C'}, {'B', 'D'}},
     'A', "BCB", "A", {{'B', '+'}}},
};

// The case's name becomes the name of each instantiated test.
INSTANTIATE_TEST_SUITE_P(Presenting, Walking, testing::ValuesIn(kWalks),
                         [](const testing::TestParamInfo<WalkCase> &walk) { return std::string(walk.param.name); });

TEST_P(Walking, ShowsWhatWasRevealedAndPlacesTheButtons)
{
    const WalkCase &c = GetParam();
    std::map<char, QString> tags;
    // Each idea's text is its letter plus " idea", which the button's tooltip must repeat below.
    for (const auto &[letter, centre] : c.ideas)
        tags[letter] = makeIdea(centre, QString(QLatin1Char(letter)) + u" idea"_s);
    for (const auto &[one, two] : c.links)
        program.document().addLink(tags[one], tags[two]);
    // Links are counted one by one, so A–B and B–A in NeighbourLinkedTwice count as two links even
    // though they give one button.
    ASSERT_EQ(program.links().numlinks(), int(c.links.size()));
    const auto before = records();
    const int undoSteps = program.document().undoStack().count();

    presentFrom(tags[c.start]);
    ASSERT_TRUE(program.view().presentationMode);
    for (char letter : c.pressed)
        pressButtonOf(tags[letter]);

    for (const auto &[letter, tag] : tags) {
        SCOPED_TRACE(letter);
        EXPECT_EQ(page->ideaShown(tag), c.shown.find(letter) != std::string::npos);
        look::PictureButton *button = presentation->presButton(slot(tag));
        const auto expected = c.buttons.find(letter);
        // A button that was never made counts as not visible.
        const bool visible = button && button->isVisibleTo(page);
        EXPECT_EQ(visible, expected != c.buttons.end());
        // Sign and place are checked only where a button is both expected and visible; a mismatch
        // between the two has already failed above.
        if (!visible || expected == c.buttons.end())
            continue;
        // The button's tag begins with its sign, '+' to reveal or '-' to fold.
        EXPECT_EQ(presentation->presButtonTag(slot(tag)).front(), QLatin1Char(expected->second));
        EXPECT_EQ(button->toolTip(), QString(QLatin1Char(letter)) + u" idea"_s);
        // Just outside the box of a shown idea, on the line from its
        // centre to the centre of the idea the button reveals.
        const QPointF centre = QRectF(button->geometry()).center();
        // Passes if, for at least one other shown idea, the button's centre lies within 20 pixels
        // around that idea's box and less than 2.5 pixels off the line between the two centres.
        bool besideAShownIdea = false;
        for (const auto &[near, nearTag] : tags) {
            if (!page->ideaShown(nearTag) || near == letter)
                continue;
            const QRectF nearBox = box(nearTag);
            // No shown idea's box may hold the button's centre, not even one it is not placed
            // beside.
            EXPECT_FALSE(nearBox.contains(centre)) << near;
            const QLineF line(nearBox.center(), box(tag).center());
            const QPointF along = line.p2() - line.p1();
            // Perpendicular distance is the cross product divided by the line's length. For a line
            // from (0,0) to (10,0) and a centre at (5,2), it is |10×2 − 0×5| / 10 = 2, under 2.5.
            const double off = std::abs(along.x() * (centre.y() - line.p1().y())
                                        - along.y() * (centre.x() - line.p1().x()))
                               / line.length();
            const QRectF grown = nearBox.adjusted(-20, -20, 20, 20);
            if (grown.contains(centre) && off < 2.5)
                besideAShownIdea = true;
        }
        EXPECT_TRUE(besideAShownIdea);
    }
    // Nothing of it reaches the records or the undo history.
    presentation->stopPresentation();
    EXPECT_EQ(records(), before);
    EXPECT_EQ(program.document().undoStack().count(), undoSteps);
}

TEST_F(Presenting, HidesEverythingButTheRevealedIdeasAndTheirLinks)
{
    const QString a = makeIdea({100, 200}, u"Alpha"_s);
    const QString b = makeIdea({400, 200}, u"Beta"_s);
    const QString c = makeIdea({250, 420}, u"Gamma"_s);
    program.document().addLink(a, b);
    program.document().addLink(b, c);
    // Halfway between A (100,200) and B (400,200), and between B and C (250,420): (325,310).
    const QPoint midAB(250, 200);
    const QPoint midBC(325, 310);
    // An empty corner of the page gives the paper's colour.
    const QColor paper = pixel({20, 20});
    presentFrom(a);
    // Presenting from A, neither B nor the A–B link is drawn yet.
    EXPECT_EQ(pixel(box(b).center().toPoint()), paper);
    EXPECT_EQ(pixel(midAB), paper);
    EXPECT_FALSE(window->maxToolbar()->isVisible());
    EXPECT_TRUE(window->presToolbar()->isVisible());
    // The bin goes while presenting.
    EXPECT_EQ(pixel(page->ideasBin().center()), paper);

    // Revealing B draws it and the A–B link, but not the B–C link.
    pressButtonOf(b);
    EXPECT_NE(pixel(box(b).center().toPoint()), paper);
    EXPECT_NE(pixel(midAB), paper);
    EXPECT_EQ(pixel(midBC), paper);

    QTest::mouseClick(window->presToolbar()->stopButton(), Qt::LeftButton);
    EXPECT_FALSE(program.view().presentationMode);
    EXPECT_TRUE(window->maxToolbar()->isVisible());
    EXPECT_FALSE(window->presToolbar()->isVisible());
    // After stopping, C, the B–C link and the bin are drawn again.
    EXPECT_NE(pixel(box(c).center().toPoint()), paper);
    EXPECT_NE(pixel(midBC), paper);
    EXPECT_NE(pixel(page->ideasBin().center()), paper);
    for (const QString &tag : {a, b, c})
        EXPECT_FALSE(presentation->presButton(slot(tag)) && presentation->presButton(slot(tag))->isVisible());
}

TEST_F(Presenting, PageIgnoresThePupilAndThePollWaits)
{
    // An idea deleted before presenting lets the test check that stopping does not bring it back.
    const QString a = makeIdea({150, 200}, u"Alpha"_s);
    const QString gone = makeIdea({450, 200}, u"Gone"_s);
    program.document().setCurrent(gone, true);
    program.document().deleteSelectedIdeas();
    ASSERT_FALSE(program.ideas().inUse(gone));
    const auto before = records();

    presentFrom(a);
    EXPECT_TRUE(program.changePoll().paused());
    // Neither a press on empty page nor one on A makes an idea or opens the editor, and Ctrl+Z
    // undoes nothing.
    click({300, 400});
    click(box(a).center());
    EXPECT_EQ(program.ideas().tagAt({300, 400}), QString());
    EXPECT_FALSE(page->textEdit()->isVisible());
    QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(program.ideas().inUse(a));
    EXPECT_EQ(records(), before);

    presentation->stopPresentation();
    EXPECT_FALSE(program.changePoll().paused());
    // An idea deleted before the presentation stays gone after it.
    EXPECT_FALSE(program.ideas().inUse(gone));
    EXPECT_EQ(page->shownTagAt({450, 200}), QString());
}

TEST_F(Presenting, TeacherKeyEndsThePresentationBeforeTheOptionsOpen)
{
    const QString a = makeIdea({150, 200}, u"Alpha"_s);
    presentFrom(a);
    std::optional<bool> presentingWhenOpened;
    // The callback records presentationMode at the moment the dialog opens, and cancel_but then
    // dismisses it. The optional stays empty if no dialog came.
    const auto watcher = testsupport::answerNextDialog(
        u"cancel_but"_s, [&](QWidget &) { presentingWhenOpened = program.view().presentationMode; });
    // Ctrl+Shift+O opens the options dialog.
    QTest::keyClick(page, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(presentingWhenOpened.has_value());
    EXPECT_FALSE(*presentingWhenOpened);
    EXPECT_TRUE(window->maxToolbar()->isVisible());
}

TEST_F(Presenting, WithoutACurrentIdeaThePupilIsToldToClickOne)
{
    makeIdea({150, 200}, u"Alpha"_s);
    program.document().deselectAll();
    // With no selection and no current idea there is nothing to start from.
    program.document().setCurrent(QString(), false);
    QString told;
    const auto watcher = testsupport::answerNextDialog(
        u"ok_but"_s, [&](QWidget &dialog) { told = dialog.findChild<QLabel *>(u"infoCap"_s)->text(); });
    presentFrom(QString());
    EXPECT_EQ(told, u"Click an idea to start from."_s);
    EXPECT_FALSE(program.view().presentationMode);
}

TEST_F(Presenting, ConnectButtonTogglesItsMenu)
{
    app::ConnectMenu *menu = window->connectMenu();
    QTest::mouseClick(window->connectButton(), Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    QTest::mouseClick(window->connectButton(), Qt::LeftButton);
    EXPECT_FALSE(menu->isVisible());
    // Opened a third time so that the press on the page can shut it.
    QTest::mouseClick(window->connectButton(), Qt::LeftButton);
    // Any other panel opening, or a press on the page, closes it.
    click({300, 300});
    EXPECT_FALSE(menu->isVisible());
    // A press on an entry that slides off before the release does nothing.
    const QString a = makeIdea({150, 200}, u"Alpha"_s);
    program.document().setCurrent(a, true);
    QTest::mouseClick(window->connectButton(), Qt::LeftButton);
    const QPoint entry = menu->entryRect(app::ConnectMenu::PresentEntry).center();
    // Presses on the entry, moves with the button held to y −40 above the menu, and releases
    // there.
    QTest::mousePress(menu, Qt::LeftButton, Qt::NoModifier, entry);
    QMouseEvent slid(QEvent::MouseMove, QPointF(entry.x(), -40), menu->mapToGlobal(QPointF(entry.x(), -40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(menu, &slid);
    QTest::mouseRelease(menu, Qt::LeftButton, Qt::NoModifier, QPoint(entry.x(), -40));
    EXPECT_FALSE(program.view().presentationMode);
}

TEST_F(Presenting, ConnectInASharedMapAsksToKeepSharingFirst)
{
    program.access().sharedMode = true;
    QString asked;
    // YesBut answers the question; sharing must then carry on.
    const auto watcher = testsupport::answerNextDialog(
        u"YesBut"_s, [&](QWidget &dialog) { asked = dialog.findChild<QLabel *>(u"infoCap"_s)->text(); });
    QTest::mouseClick(window->connectButton(), Qt::LeftButton);
    EXPECT_TRUE(asked.startsWith(u"You cannot use this feature while you are sharing ideas."_s)) << asked.toStdString();
    // Sharing goes on, and the menu stays shut.
    EXPECT_TRUE(program.access().sharedMode);
    EXPECT_FALSE(window->connectMenu()->isVisible());
}

TEST_F(Presenting, ExportEntryAsksForAnIdeaToStartFromAboveThePresentEntry)
{
    app::ConnectMenu *menu = window->connectMenu();
    EXPECT_LT(menu->entryRect(app::ConnectMenu::ExportEntry).top(),
              menu->entryRect(app::ConnectMenu::PresentEntry).top());
    program.document().setCurrent(QString(), false);
    QString told;
    const auto watcher = testsupport::answerNextDialog(
        u"ok_but"_s, [&](QWidget &dialog) { told = dialog.findChild<QLabel *>(u"infoCap"_s)->text(); });
    QTest::mouseClick(window->connectButton(), Qt::LeftButton);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->entryRect(app::ConnectMenu::ExportEntry).center());
    EXPECT_EQ(told, app::Program::noStartIdeaText());
    // After the message the menu is shut.
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(Presenting, BiggerTextMovesTheButtonsWithTheBoxes)
{
    const QString a = makeIdea({300, 250}, u"Alpha"_s);
    const QString b = makeIdea({600, 250}, u"Beta"_s);
    program.document().addLink(a, b);
    presentFrom(a);
    look::PictureButton *button = presentation->presButton(slot(b));
    const int before = button->x();
    // Three presses of the bigger button enlarge the text and so the boxes.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(page->biggerButton(), Qt::LeftButton);
    EXPECT_GT(box(a).right(), box(b).left() - 300);
    // Still just outside A's grown box, on its right.
    EXPECT_GT(button->x(), before);
    // The centre must lie right of A's box but within one button width of its edge.
    EXPECT_GT(QRectF(button->geometry()).center().x(), box(a).right());
    EXPECT_LT(QRectF(button->geometry()).center().x(), box(a).right() + button->width() + 1);
}

TEST_F(Presenting, FeltPensDrawOnThePageUntilPutAway)
{
    const QString a = makeIdea({150, 150}, u"Alpha"_s);
    const auto before = records();
    presentFrom(a);
    // Taken before any pen is used, so this is the paper under the stroke to come.
    const QColor paper = pixel({400, 300});
    look::PictureButton *pensButton = presentation->miniFeltBut();
    ASSERT_TRUE(pensButton->isVisible());
    QTest::mouseClick(pensButton, Qt::LeftButton);
    present::FeltTipCase *penCase = presentation->feltTipCase();
    ASSERT_TRUE(penCase->isVisible());
    // While the case is open, it takes the small pens button's place.
    EXPECT_FALSE(pensButton->isVisible());
    // Pen 17 of the first palette is yellow.
    formatui::FeltPens *pens = penCase->pens();
    // The pen at index 1 is chosen; its colour must be pure yellow.
    QTest::mouseClick(pens, Qt::LeftButton, Qt::NoModifier, pens->penRect(1).center());
    EXPECT_EQ(penCase->penColour(), QColor(0xFF, 0xFF, 0x00));

    // A level stroke through (400,300), where no idea lies.
    drag({300, 300}, {500, 300});
    const QColor yellow(0xFF, 0xFF, 0x00);
    EXPECT_EQ(pixel({400, 300}), yellow);
    EXPECT_EQ(pixel({400, 301}), yellow);
    EXPECT_EQ(pixel({400, 299}), yellow);
    // Three pixels wide, no more.
    EXPECT_EQ(pixel({400, 303}), paper);
    EXPECT_EQ(pixel({400, 297}), paper);
    // The drag draws but makes no idea.
    EXPECT_EQ(program.ideas().tagAt({300, 300}), QString());

    // Dragging the case by its strip moves it.
    const QPoint casePlace = penCase->pos();
    QWidget *strip = penCase->topBar();
    // The press at (10,5) and the move to (40,25) give an offset of (30,20), which must be exactly
    // how far the case moves.
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, {10, 5});
    QMouseEvent moved(QEvent::MouseMove, QPointF(40, 25), strip->mapToGlobal(QPointF(40, 25)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &moved);
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, {40, 25});
    EXPECT_EQ(penCase->pos(), casePlace + QPoint(30, 20));

    // Any key puts the pens away and wipes what they drew.
    QTest::keyClick(page, Qt::Key_Space);
    EXPECT_FALSE(penCase->isVisible());
    EXPECT_TRUE(pensButton->isVisible());
    EXPECT_EQ(pixel({400, 300}), paper);

    // The close picture does the same.
    QTest::mouseClick(pensButton, Qt::LeftButton);
    drag({300, 350}, {500, 350});
    // The stroke is confirmed as drawn before the close picture is pressed.
    EXPECT_NE(pixel({400, 350}), paper);
    QTest::mouseClick(penCase->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(penCase->isVisible());
    EXPECT_EQ(pixel({400, 350}), paper);

    // Stopping takes the pens and their drawing away too.
    QTest::mouseClick(pensButton, Qt::LeftButton);
    drag({300, 380}, {500, 380});
    presentation->stopPresentation();
    EXPECT_FALSE(penCase->isVisible());
    EXPECT_FALSE(pensButton->isVisible());
    EXPECT_EQ(pixel({400, 380}), paper);
    // Nothing the pens did, or stopping, wrote to the records.
    EXPECT_EQ(records(), before);
}

TEST_F(Presenting, AtAWhiteboardAReleaseOnAShownIdeaShowsItsNotes)
{
    const QString a = makeIdea({150, 150}, u"Alpha"_s);
    program.document().setIdeaDetails(a, u"Alpha"_s, u"Remember the alpha"_s, QString());
    presentFrom(a);
    // Set after presenting starts, as at a whiteboard, where there is no hovering.
    program.view().noHoverInput = true;
    formatui::NotesTip *tip = window->formatting()->notesTip();
    // Hidden first so that its visibility afterwards comes from the release alone.
    tip->hide();
    click(box(a).center());
    EXPECT_TRUE(tip->isVisible());
    EXPECT_FALSE(page->textEdit()->isVisible());
}

} // namespace
