/*
 * Drives the on-screen keyboard with mouse clicks and checks what reaches a line edit placed with
 * it in one shown window. The fixture wires the keyboard's focus request to the field, so
 * keystrokes arrive there. A parameterised test replays key numbers and Shift or Caps toggles,
 * then compares the typed text and key a's caption. The other tests check shifted captions, Enter,
 * fixed geometry and focus, colours, dragging and the close picture. Keys are reached by number
 * through key(), with Shift, Caps and close as separate buttons.
 */
#include "whiteboard/iwbkeyboard.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <variant>

using namespace Qt::StringLiterals;
using whiteboard::IWBkeyboard;

namespace {

// A window with a text field that the keyboard types into, as the main
// window gives its text fields the focus before each keystroke.
class Keyboard : public testing::Test
{
protected:
    // The keyboard starts at (100, 200), the position the drag test measures its moves from.
    Keyboard()
    {
        window.resize(800, 600);
        field = new QLineEdit(&window);
        field->setGeometry(10, 10, 200, 30);
        keyboard = new IWBkeyboard(&window);
        keyboard->move(100, 200);
        // The field takes the focus whenever the keyboard emits setFocusToReceiveText.
        QObject::connect(keyboard, &IWBkeyboard::setFocusToReceiveText, field, [this] { field->setFocus(); });
        window.show();
    }

    // Clicks 10 pixels in from the button's top left corner, which lies inside each key the
    // geometry test shows, the smallest being 41 by 37.
    void press(QAbstractButton *key) { QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(10, 10)); }
    void press(int number) { press(keyboard->key(number)); }

    QWidget window;
    QLineEdit *field = nullptr;
    IWBkeyboard *keyboard = nullptr;
};

// Key numbers as key() takes them; the digit keys 0 to 9 carry the captions 1 to 9 and then 0.
constexpr int kKeyA = 36;
constexpr int kKeyB = 34;
constexpr int kDigit5 = 4; // caption "5"
constexpr int kDigit6 = 5; // caption "6"
constexpr int kDigit7 = 6; // caption "7", shifted "&"

// Shift and Caps are named; every other step is a key number.
enum class Toggle { Shift, Caps };
using Step = std::variant<int, Toggle>;

struct TypingCase {
    const char *name;
    std::vector<Step> steps;
    QString typed;
    // Key a's caption afterwards: small or capital.
    QString captionOfA;
};

class KeyboardTyping : public Keyboard, public testing::WithParamInterface<TypingCase> {};

TEST_P(KeyboardTyping, TypesIntoTheFocusedField)
{
    const TypingCase &c = GetParam();
    for (const Step &step : c.steps) {
        // An int step is a key number, and a Toggle step clicks the Shift or Caps check button.
        if (const int *number = std::get_if<int>(&step))
            press(*number);
        else
            press(std::get<Toggle>(step) == Toggle::Shift ? keyboard->shiftCheck() : keyboard->capsCheck());
    }
    EXPECT_EQ(field->text(), c.typed);
    EXPECT_EQ(keyboard->caption(kKeyA), c.captionOfA);
    // caption() and the button's own text must agree.
    EXPECT_EQ(keyboard->key(kKeyA)->text(), c.captionOfA);
}

// Worked cases: EveryShiftedDigit presses Shift before each of the ten digit keys yet types six
// characters, because keys 4, 5, 8 and 9 have no shifted sign. ShiftedDigitWithoutSignTypesNothing
// shows that such a press still uses up Shift, since the second key 5 types "6". In
// DigitsSignsAndSpace, key 0 types "1", 9 "0", 39 ",", 38 ".", 40 a space, 11 "q" and 22 "m". In
// Backspace the b is removed and key 13 then types "w".
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardTyping,
    testing::Values(
        TypingCase{"ShiftForOneKeystroke", {Toggle::Shift, kKeyA, kKeyA}, u"Aa"_s, u"a"_s},
        TypingCase{"CapsStaysOn", {Toggle::Caps, kKeyA, kKeyB}, u"AB"_s, u"A"_s},
        TypingCase{"CapsOffAgain", {Toggle::Caps, kKeyA, Toggle::Caps, kKeyA}, u"Aa"_s, u"a"_s},
        // Letting go of Shift shows small letters, Caps or not.
        TypingCase{"ShiftEndsCapitalsUnderCaps", {Toggle::Caps, Toggle::Shift, kKeyA, kKeyB}, u"Ab"_s, u"a"_s},
        TypingCase{"ShiftedDigitWithoutSignTypesNothing", {Toggle::Shift, kDigit6, kDigit6}, u"6"_s, u"a"_s},
        TypingCase{"ShiftedSevenIsAmpersand", {Toggle::Shift, kDigit7, kDigit7}, u"&7"_s, u"a"_s},
        TypingCase{"EveryShiftedDigit",
                   {Toggle::Shift, 0, Toggle::Shift, 1, Toggle::Shift, 2, Toggle::Shift, 3, Toggle::Shift, kDigit5,
                    Toggle::Shift, kDigit6, Toggle::Shift, 6, Toggle::Shift, 7, Toggle::Shift, 8, Toggle::Shift, 9},
                   u"!\"\u00A3$&*"_s, u"a"_s},
        TypingCase{"DigitsSignsAndSpace", {0, 9, 39, 38, 40, 11, 22}, u"10,. qm"_s, u"a"_s},
        TypingCase{"Backspace", {kKeyA, kKeyB, IWBkeyboard::kBackspaceKey, 13}, u"aw"_s, u"a"_s}),
    [](const testing::TestParamInfo<TypingCase> &c) { return std::string(c.param.name); });

TEST_F(Keyboard, ShiftShowsTheSignsAndNoCaptionWhereThereIsNone)
{
    press(keyboard->shiftCheck());
    // The Shift button stays checked until it is pressed again.
    EXPECT_TRUE(keyboard->shiftCheck()->isChecked());
    // An empty QString marks keys 4, 5, 8 and 9, which show no caption under Shift.
    const QStringList shifted = {u"!"_s, u"\""_s, u"\u00A3"_s, u"$"_s, QString(), QString(), u"&"_s, u"*"_s, QString(), QString()};
    for (int number = 0; number < 10; ++number)
        EXPECT_EQ(keyboard->key(number)->text(), shifted[number]) << "key " << number;
    EXPECT_EQ(keyboard->key(11)->text(), u"Q"_s);
    // the signs are not letters: they keep their captions
    EXPECT_EQ(keyboard->key(39)->text(), u","_s);

    // A second press of Shift releases it without typing, and the digit and letter captions come
    // back.
    press(keyboard->shiftCheck());
    const QString digits = u"1234567890"_s;
    for (int number = 0; number < 10; ++number)
        EXPECT_EQ(keyboard->key(number)->text(), digits.mid(number, 1)) << "key " << number;
    EXPECT_EQ(keyboard->key(11)->text(), u"q"_s);
}

TEST_F(Keyboard, EnterReachesTheFieldAsItsReturnKey)
{
    QSignalSpy entered(field, &QLineEdit::returnPressed);
    press(kKeyA);
    press(IWBkeyboard::kEnterKey);
    // Enter emits returnPressed once and adds no character, so the field still holds only the a.
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(field->text(), u"a"_s);
}

TEST_F(Keyboard, KeysAreInTheirPlacesAndTakeNoFocus)
{
    // The size is fixed: a resize() to 100 by 100 leaves it at 527 by 252.
    EXPECT_EQ(keyboard->size(), QSize(527, 252));
    keyboard->resize(100, 100);
    EXPECT_EQ(keyboard->size(), QSize(527, 252));
    EXPECT_EQ(keyboard->key(0)->geometry(), QRect(28, 28, 41, 37));
    EXPECT_EQ(keyboard->key(13)->geometry(), QRect(92, 68, 41, 41));
    EXPECT_EQ(keyboard->key(22)->geometry(), QRect(352, 156, 41, 41));
    EXPECT_EQ(keyboard->key(IWBkeyboard::kEnterKey)->geometry(), QRect(460, 112, 57, 41));
    // Key 40, the space that DigitsSignsAndSpace types, is the bar 285 pixels wide on the bottom
    // row.
    EXPECT_EQ(keyboard->key(40)->geometry(), QRect(124, 200, 285, 37));
    EXPECT_EQ(keyboard->capsCheck()->geometry(), QRect(8, 112, 53, 41));
    EXPECT_EQ(keyboard->shiftCheck()->geometry().topLeft(), QPoint(12, 156));
    EXPECT_EQ(keyboard->closeButton()->geometry().topLeft(), QPoint(476, 220));
    field->setFocus();
    press(kKeyA);
    press(keyboard->capsCheck());
    // Neither a key nor Caps takes the focus away from the field.
    EXPECT_EQ(window.focusWidget(), field);
}

TEST_F(Keyboard, RaisedBlueKeysWithYellowCaptions)
{
    const QImage key = keyboard->key(kKeyA)->grab().toImage();
    // The point (20, 5) lies on the face above the caption.
    EXPECT_EQ(key.pixelColor(20, 5), QColor(0x00, 0x00, 0x80)) << "the key's face";
    // The loop counts pixels with strong red and green and weak blue; a threshold of 20 asks only
    // that some caption be drawn.
    int yellow = 0;
    for (int y = 0; y < key.height(); ++y) {
        for (int x = 0; x < key.width(); ++x)
            yellow += key.pixelColor(x, y).red() > 0xC0 && key.pixelColor(x, y).green() > 0xC0 && key.pixelColor(x, y).blue() < 0x60;
    }
    EXPECT_GT(yellow, 20) << "the caption";
}

TEST_F(Keyboard, DraggedByItsBackgroundAndClosedByItsPicture)
{
    // a press between the keys, then 30 right and 20 down
    const QPoint between(5, 5);
    // The point (5, 5) falls on the keyboard itself and not on a key.
    QTest::mousePress(keyboard, Qt::LeftButton, {}, between);
    QTest::mouseMove(keyboard, between + QPoint(30, 20));
    QTest::mouseRelease(keyboard, Qt::LeftButton, {}, between + QPoint(30, 20));
    // The start (100, 200) moved by (30, 20).
    EXPECT_EQ(keyboard->pos(), QPoint(130, 220));
    // never off the window
    QTest::mousePress(keyboard, Qt::LeftButton, {}, between);
    QTest::mouseMove(keyboard, between + QPoint(-500, -500));
    QTest::mouseRelease(keyboard, Qt::LeftButton, {}, between + QPoint(-500, -500));
    // A move of 500 left and up would put it at (-400, -300), but it stops at the window's corner.
    EXPECT_EQ(keyboard->pos(), QPoint(0, 0));

    QSignalSpy closed(keyboard, &IWBkeyboard::closeIWB);
    press(keyboard->closeButton());
    EXPECT_EQ(closed.count(), 1);
    // Closing types nothing into the field.
    EXPECT_TRUE(field->text().isEmpty());
}

} // namespace
