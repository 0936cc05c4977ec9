// Pupils at a whiteboard: the on-screen keyboard and its button, the pull
// string, and the long press that stands for the right button, in the main
// window as the teacher's options set them up.
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "app/whiteboardtools.h"
#include "common/textfile.h"
#include "present/presentation.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/typing.h"
#include "view/linepalette.h"
#include "view/page.h"
#include "whiteboard/iwbkeyboard.h"
#include "whiteboard/keyboardbutton.h"
#include "whiteboard/pullstring.h"
#include "writing/richtextbox.h"
#include "writing/writingwindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using whiteboard::IWBkeyboard;

namespace {

// Indices into the on-screen keyboard's key(), each named for the letter its key types: S, U and N
// pressed in turn give "sun".
constexpr int kKeyA = 36;
constexpr int kKeyN = 35;
constexpr int kKeyS = 21;
constexpr int kKeyU = 17;

// The fixture writes the settings file first, then starts the main window with those options.
// folder is declared before program because program is built from folder.path(), and members are
// constructed in declaration order.
class Whiteboard : public testing::Test
{
protected:
    // The settings file has to exist before app::startUp so the window starts with these options.
    // The splash is closed so that the tests act on the page itself.
    void start(const QStringList &settingsLines)
    {
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), settingsLines));
        window = app::startUp(program, QString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->splash()->close();
        page = window->paper();
        tools = window->whiteboardTools();
    }

    // The global position is mapped from the widget so that both positions in the event agree.
    // sendEvent delivers the event at once, so its effect is already there when this returns.
    void send(QWidget *to, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    }
    // A click is a press with the left button held, then a release with nothing held, both at the
    // same point on the page.
    void click(QPointF at)
    {
        send(page, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(page, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // The click opens the page's text edit at that point, and Return commits the typed text. The
    // tag comes from whatever idea then stands at the point.
    QString makeIdea(QPointF at, const QString &text)
    {
        click(at);
        QTest::keyClicks(page->textEdit(), text);
        QTest::keyClick(page->textEdit(), Qt::Key_Return);
        return program.ideas().tagAt(at);
    }
    // Slots run from 1 to numideas inclusive. A slot is skipped if it has no idea or if its tag is
    // no longer in use, so the list holds only live ideas, in slot order.
    QStringList ideaTexts() const
    {
        QStringList texts;
        for (int slot = 1; slot <= program.ideas().numideas(); ++slot) {
            if (const map::Idea *idea = program.ideas().idea(slot); idea && program.ideas().inUse(idea->tag))
                texts << idea->frame.text();
        }
        return texts;
    }
    IWBkeyboard *keyboard() const { return tools->keyboard(); }
    QWidget *keyboardButton() const { return tools->keyboardButton(); }
    // Both clicks land 10 pixels in from the widget's top-left corner, with no movement, so the
    // keyboard button takes them as taps.
    void openKeyboard() { QTest::mouseClick(keyboardButton(), Qt::LeftButton, {}, QPoint(10, 10)); }
    void press(QAbstractButton *key) { QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(10, 10)); }
    // Keys are pressed in the order given, and each key is looked up afresh from the keyboard.
    void pressKeys(std::initializer_list<int> numbers)
    {
        for (int number : numbers)
            press(keyboard()->key(number));
    }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    // Set by start and owned through window; null until start runs.
    view::Page *page = nullptr;
    app::WhiteboardTools *tools = nullptr;
};

// ---- the keyboard and its button -------------------------------------------

TEST_F(Whiteboard, KeysTypeANewIdeaThatEnterCommits)
{
    start({u"useIWBkeyBd=True"_s});
    openKeyboard();
    ASSERT_TRUE(keyboard()->isVisible());
    click({200, 200});
    ASSERT_TRUE(page->textEdit()->isVisible());
    // The shift check is pressed once before the letters. The expected "Sun" shows that only the
    // first letter after it comes out in capitals.
    press(keyboard()->shiftCheck());
    // The keyboard's Enter key commits the idea, which hides the text edit.
    pressKeys({kKeyS, kKeyU, kKeyN, IWBkeyboard::kEnterKey});
    EXPECT_FALSE(page->textEdit()->isVisible());
    EXPECT_EQ(ideaTexts(), QStringList{u"Sun"_s});
    // the keyboard stays open for the next idea
    EXPECT_TRUE(keyboard()->isVisible());
}

TEST_F(Whiteboard, KeysTypeIntoTheWritingWindowWhileItIsOpen)
{
    start({u"useIWBkeyBd=True"_s});
    makeIdea({200, 200}, u"rain"_s);
    openKeyboard();
    window->showWritingWindow();
    ASSERT_TRUE(window->writingWindow()->isVisible());
    // Sibling widgets stack in the order of the parent's children list, so a higher index means
    // drawn on top.
    const QObjectList &stacked = window->children();
    EXPECT_GT(stacked.indexOf(keyboard()), stacked.indexOf(window->writingWindow())) << "the keyboard stays above";
    pressKeys({kKeyS, kKeyU, kKeyN});
    EXPECT_EQ(window->writingWindow()->text()->toPlainText(), u"sun"_s);
    EXPECT_EQ(ideaTexts(), QStringList{u"rain"_s});
}

TEST_F(Whiteboard, WithNothingOpenKeysGoWhereNothingShows)
{
    start({u"useIWBkeyBd=True"_s});
    makeIdea({200, 200}, u"rain"_s);
    openKeyboard();
    // With no edit open, the keys go to the tools' hidden field.
    pressKeys({kKeyS, kKeyU, kKeyN});
    EXPECT_EQ(tools->dumText()->text(), u"sun"_s);
    EXPECT_FALSE(page->textEdit()->isVisible());
    EXPECT_EQ(ideaTexts(), QStringList{u"rain"_s});
    // more than five characters and the hidden field empties itself
    pressKeys({kKeyA, kKeyA, kKeyA});
    EXPECT_EQ(tools->dumText()->text(), QString());
}

TEST_F(Whiteboard, KeyboardButtonAtThePageBottomCentreOnlyWhenOffered)
{
    start({});
    EXPECT_FALSE(keyboardButton()->isVisible());

    // Changing the setting while running and calling applyWhiteboardLayout re-lays the tools out
    // without a restart.
    program.settings().useIWBkeyBd = true;
    tools->applyWhiteboardLayout();
    ASSERT_TRUE(keyboardButton()->isVisible());
    const int w = program.view().layoutWidth;
    const QRect pageRect = page->geometry();
    // The button is centred on layoutWidth with integer division; for example w=1024 and a 40-wide
    // button give x=492.
    EXPECT_EQ(keyboardButton()->x(), w / 2 - keyboardButton()->width() / 2);
    // QRect::bottom() is top+height-1, so bottom()+1 is the true bottom edge. The button's bottom
    // edge sits 4 pixels above the page's, and the keyboard's sits 32 above.
    EXPECT_EQ(keyboardButton()->geometry().bottom() + 1, pageRect.bottom() + 1 - 4);
    EXPECT_EQ(keyboard()->x(), (pageRect.width() - 527) / 2);
    EXPECT_EQ(keyboard()->geometry().bottom() + 1, pageRect.bottom() + 1 - 32);

    // closing the keyboard brings its button back
    openKeyboard();
    EXPECT_FALSE(keyboardButton()->isVisible());
    press(keyboard()->closeButton());
    EXPECT_FALSE(keyboard()->isVisible());
    EXPECT_TRUE(keyboardButton()->isVisible());

    // presenting the map takes the keyboard and its button away; stopping
    // brings the button back
    openKeyboard();
    // An idea is typed and made current before startPresentation, whose result must be true.
    const int slot = testsupport::typeIdea(program.document(), {200, 200}, u"sun"_s);
    program.document().setCurrent(program.ideas().idea(slot)->tag);
    ASSERT_TRUE(window->presentation()->startPresentation());
    EXPECT_FALSE(keyboard()->isVisible());
    EXPECT_FALSE(keyboardButton()->isVisible());
    window->presentation()->stopPresentation();
    EXPECT_FALSE(keyboard()->isVisible());
    EXPECT_TRUE(keyboardButton()->isVisible());
}

struct ButtonCase {
    // travel is how far the pointer moves between press and release; opens says whether the
    // gesture counts as a tap.
    QPoint travel;
    bool opens;
};

class KeyboardButtonDrag : public Whiteboard, public testing::WithParamInterface<ButtonCase> {};

TEST_P(KeyboardButtonDrag, ATapOpensTheKeyboardADragMovesTheButton)
{
    start({u"useIWBkeyBd=True"_s});
    const QPoint before = keyboardButton()->pos();
    const QPoint at(20, 10);
    const QPoint travel = GetParam().travel;
    QTest::mousePress(keyboardButton(), Qt::LeftButton, {}, at);
    QTest::mouseMove(keyboardButton(), at + travel);
    QTest::mouseRelease(keyboardButton(), Qt::LeftButton, {}, at);
    // A release less than √7 pixels from the press is a tap. Travel (2,1) has squared length 5,
    // under 7, so it taps; (2,2) has 8, so it drags. The button follows the pointer either way: a
    // (2,1) tap still leaves it 2 right and 1 down.
    EXPECT_EQ(keyboard()->isVisible(), GetParam().opens);
    EXPECT_EQ(keyboardButton()->isVisible(), !GetParam().opens);
    EXPECT_EQ(keyboardButton()->pos(), before + travel) << "it stays where it was dropped";
}

// A release less than √7 pixels from the press is a tap.
INSTANTIATE_TEST_SUITE_P(Cases, KeyboardButtonDrag,
                         testing::Values(ButtonCase{{0, 0}, true}, ButtonCase{{2, 1}, true},
                                         ButtonCase{{2, 2}, false}, ButtonCase{{-10, 0}, false}));

TEST_F(Whiteboard, TheTeachersOkOffersTheKeyboardAndThePullStringAtOnce)
{
    start({});
    // The watcher ticks both whiteboard checks in the options dialog and presses OK. Ctrl+Shift+O
    // is the key that opens the dialog here.
    const auto watcher = testsupport::whenDialogOpens([](QWidget &dialog) {
        dialog.findChild<QCheckBox *>(u"KeyboardCheck"_s)->setChecked(true);
        dialog.findChild<QCheckBox *>(u"StringCheck"_s)->setChecked(true);
        QTest::mouseClick(dialog.findChild<QAbstractButton *>(u"ok_but"_s), Qt::LeftButton);
    });
    QTest::keyClick(page, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(keyboardButton()->isVisible());
    EXPECT_TRUE(tools->pullString()->string()->isVisible());
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    // The window is given the full screen geometry without the maximised state. qWaitFor allows
    // for the geometry arriving after the key press returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->geometry() == window->screen()->geometry(); }));
}

// ---- the pull string -------------------------------------------------------

struct PullCase {
    // Window top at the press, vertical pointer travel, and the top expected after the release.
    int topAtPress;
    int travel;
    int top;
};

class PulledTop : public testing::TestWithParam<PullCase> {};

TEST_P(PulledTop, SnapsToTheTopAndStopsAtThreeQuarters)
{
    const PullCase &c = GetParam();
    EXPECT_EQ(whiteboard::pulledTop(c.topAtPress, c.travel, 800), c.top);
}

// On an 800-pixel screen: travel 31 snaps back to 0 while 32 stays at 32; 900 stops at 600, three
// quarters of 800; 300-280=20 snaps to 0; 0-40 cannot rise above 0.
INSTANTIATE_TEST_SUITE_P(Cases, PulledTop,
                         testing::Values(PullCase{0, 20, 0}, PullCase{0, 31, 0}, PullCase{0, 32, 32},
                                         PullCase{0, 250, 250}, PullCase{0, 600, 600}, PullCase{0, 900, 600},
                                         PullCase{300, -100, 200}, PullCase{300, -280, 0}, PullCase{0, -40, 0}));

TEST_F(Whiteboard, PullingTheHandleMovesTheWholeWindowDown)
{
    start({u"useIWBstring=True"_s});
    const QRect screen = window->screen()->geometry();
    ASSERT_EQ(window->geometry(), screen);
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    QWidget *string = tools->pullString()->string();
    QWidget *handle = tools->pullString()->handle();
    ASSERT_TRUE(string->isVisible());
    ASSERT_TRUE(handle->isVisible());
    // The string sits 30 pixels in from the right edge. The handle sits 12 pixels to its left and
    // directly below it, and together they take 66% of the height, for example 528 on an 800-pixel
    // screen.
    EXPECT_EQ(string->x(), screen.width() - 30);
    EXPECT_EQ(handle->x(), string->x() - 12);
    EXPECT_EQ(handle->y(), string->y() + string->height());
    EXPECT_EQ(string->height() + handle->height(), qRound(0.66 * screen.height()));
    EXPECT_EQ(handle->toolTip(), u"Pull!"_s);
    EXPECT_EQ(string->toolTip(), u"Pull!"_s);

    // Each pull presses at the part's horizontal centre, 10 pixels down, moves straight down by
    // travel and releases there. The short wait lets the window's move take effect.
    const auto pull = [&](QWidget *part, int travel) {
        const QPoint at(part->width() / 2, 10);
        QTest::mousePress(part, Qt::LeftButton, {}, at);
        QTest::mouseMove(part, at + QPoint(0, travel));
        QTest::mouseRelease(part, Qt::LeftButton, {}, at + QPoint(0, travel));
        QTest::qWait(50);
    };
    pull(handle, 20);
    EXPECT_EQ(window->y(), 0) << "a short pull snaps back to the top";
    pull(handle, 150);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->y() == 150; })) << window->y();
    // 2000 is beyond any screen, so the window stops at three quarters of the height, for example
    // 600 on 800.
    pull(string, 2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->y() == qRound(0.75 * screen.height()); })) << window->y();

    // without the string the window is maximised again
    program.settings().useIWBstring = false;
    tools->applyWhiteboardLayout();
    EXPECT_FALSE(string->isVisible());
    EXPECT_FALSE(handle->isVisible());
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
}

// ---- the long press --------------------------------------------------------

QPointingDevice *touchScreen()
{
    // One touch device is created on first use and shared by every test that follows.
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

// Qt would take a test's touch for the second half of a double tap that an
// earlier test's touch began; these tests are about single presses.
struct NoDoubleTaps {
    NoDoubleTaps() { QApplication::setDoubleClickInterval(0); }
    ~NoDoubleTaps() { QApplication::setDoubleClickInterval(m_interval); }
    // The member initialiser runs before the constructor body, so the saved value is the interval
    // as it was before it was set to 0.
    int m_interval = QApplication::doubleClickInterval();
};

enum class Device { Touch, Mouse };

struct HoldCase {
    // name becomes the test's name. noHoverInput is copied into the view's settings before the
    // press. holdMilliseconds is how long the press lasts. opensProperties says whether the format
    // dialog should open.
    const char *name;
    Device device;
    bool noHoverInput;
    int holdMilliseconds;
    bool opensProperties;
};

class LongPressOnAnIdea : public Whiteboard, public testing::WithParamInterface<HoldCase> {};

TEST_P(LongPressOnAnIdea, HeldStillActsAsTheRightButton)
{
    const HoldCase &c = GetParam();
    const NoDoubleTaps single;
    start({});
    const QString tag = makeIdea({200, 200}, u"Sun"_s);
    const QPoint centre = program.ideas().find(tag)->rect().center().toPoint();
    // Set after the idea is made, so only the press under test runs with this option.
    program.view().noHoverInput = c.noHoverInput;
    QSignalSpy shown(page, &view::Page::pointerOverIdea);

    int opened = 0;
    // Each dialog that opens must be the format form; it is answered with its cancel button and
    // counted.
    const auto watcher = testsupport::answerNextDialog(u"cancel_but"_s, [&](QWidget &dialog) {
        EXPECT_EQ(dialog.objectName(), u"FormatForm"_s);
        ++opened;
    });
    if (c.device == Device::Touch) {
        QTest::touchEvent(page, touchScreen()).press(0, centre);
        QTest::qWait(c.holdMilliseconds);
        QTest::touchEvent(page, touchScreen()).release(0, centre);
    } else {
        QTest::mousePress(page, Qt::LeftButton, {}, centre);
        QTest::qWait(c.holdMilliseconds);
        QTest::mouseRelease(page, Qt::LeftButton, {}, centre);
    }
    // Lets the events that follow the release run before counting.
    QTest::qWait(50);
    EXPECT_EQ(opened, c.opensProperties ? 1 : 0);
    // a short press is a click: the idea opens for typing
    EXPECT_EQ(page->textEdit()->isVisible(), !c.opensProperties);
    if (!c.opensProperties && c.noHoverInput) {
        EXPECT_GE(shown.count(), 1) << "without hovering a tap shows what hovering would";
    }
}

// Held for 700 ms, a touch opens the format form even when hovering is possible, but a mouse does
// so only when noHoverInput is set. A 200 ms touch is a click that opens the idea for typing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LongPressOnAnIdea,
    testing::Values(HoldCase{"TouchHeld", Device::Touch, false, 700, true},
                    HoldCase{"TouchTapped", Device::Touch, true, 200, false},
                    HoldCase{"PenLikeMouseHeld", Device::Mouse, true, 700, true},
                    HoldCase{"HoveringMouseHeld", Device::Mouse, false, 700, false}),
    [](const testing::TestParamInfo<HoldCase> &c) { return std::string(c.param.name); });

TEST_F(Whiteboard, LongPressOnALinkOrTheBottomBarOpensTheirPanels)
{
    const NoDoubleTaps single;
    start({});
    const QString sun = makeIdea({150, 150}, u"Sun"_s);
    const QString rain = makeIdea({450, 150}, u"Rain"_s);
    // The link is added only if making the two ideas did not already link them.
    if (!program.links().linked(sun, rain))
        program.document().addLink(sun, rain);
    ASSERT_TRUE(program.links().linked(sun, rain));
    // The midpoint of the two centres lies on the line between them, where nameAt must find the
    // link.
    const QPoint onLink = (program.ideas().ideaCentre(sun) + program.ideas().ideaCentre(rain)) / 2;
    ASSERT_FALSE(program.links().nameAt(onLink).isEmpty());

    QTest::touchEvent(page, touchScreen()).press(0, onLink);
    QTest::qWait(700);
    QTest::touchEvent(page, touchScreen()).release(0, onLink);
    EXPECT_TRUE(page->linePalette()->isVisible());

    QWidget *bar = window->findChild<QWidget *>(u"Bottombar"_s);
    QWidget *panel = window->findChild<QWidget *>(u"PageBackPD"_s);
    const QPoint onBar(bar->width() / 2, bar->height() / 2);
    // The touch goes to the window, in window coordinates mapped from the bar's centre, so the
    // window decides which child is under it.
    QTest::touchEvent(window.get(), touchScreen()).press(0, bar->mapTo(window.get(), onBar));
    QTest::qWait(700);
    QTest::touchEvent(window.get(), touchScreen()).release(0, bar->mapTo(window.get(), onBar));
    EXPECT_TRUE(panel->isVisible());
}

} // namespace
