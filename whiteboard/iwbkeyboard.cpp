/*
 * An on-screen keyboard for a whiteboard: a tray of KeyButtons laid out from a fixed table, whose
 * clicks become key press and release events sent to whichever widget holds the focus. A key's
 * number indexes both the table and m_keys, and caption() works out what a key shows and types
 * from m_capitals and m_shiftedDigits, which the Caps and Shift toggles set. A key click first
 * emits setFocusToReceiveText, then sends the keystroke, then lets go of Shift, so Shift lasts for
 * one key. Neither the tray nor its keys take the focus, and dragging the tray moves it within its
 * parent.
 */
#include "whiteboard/iwbkeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace whiteboard {
namespace {

const QColor kKeyBlue(0x00, 0x00, 0x80);
const QColor kCaptionYellow(0xFF, 0xFF, 0x00);

// A key's place in the tray's own pixels; keys given no size are 41 square.
struct KeyPlace {
    int number;
    char16_t caption;
    int left;
    int top;
    int width = 41;
    int height = 41;
};

// Every key's number, caption and place, row by row.
constexpr KeyPlace kPlaces[] = {
    {0, u'1', 28, 28, 41, 37}, {1, u'2', 72, 24}, {2, u'3', 116, 24}, {3, u'4', 160, 24}, {4, u'5', 204, 24},
    {5, u'6', 248, 24}, {6, u'7', 292, 24}, {7, u'8', 336, 24}, {8, u'9', 380, 24}, {9, u'0', 424, 24},
    {IWBkeyboard::kBackspaceKey, 0, 468, 28, 35, 37},
    {11, u'q', 48, 68}, {13, u'w', 92, 68}, {12, u'e', 136, 68}, {20, u'r', 180, 68}, {19, u't', 224, 68},
    {18, u'y', 268, 68}, {17, u'u', 312, 68}, {16, u'i', 356, 68}, {15, u'o', 400, 68}, {14, u'p', 444, 68},
    {36, u'a', 64, 112}, {21, u's', 108, 112}, {23, u'd', 152, 112}, {24, u'f', 196, 112}, {25, u'g', 240, 112},
    {26, u'h', 284, 112}, {27, u'j', 328, 112}, {28, u'k', 372, 112}, {29, u'l', 416, 112},
    {IWBkeyboard::kEnterKey, 0, 460, 112, 57, 41},
    {30, u'z', 88, 156}, {31, u'x', 132, 156}, {32, u'c', 176, 156}, {33, u'v', 220, 156}, {34, u'b', 264, 156},
    {35, u'n', 308, 156}, {22, u'm', 352, 156}, {39, u',', 396, 156}, {38, u'.', 440, 156},
    {40, u' ', 124, 200, 285, 37},
};

// The signs of the digit keys 0 to 9 with Shift on; none for 4, 5, 8 and 9.
constexpr char16_t kShiftedDigits[] = {u'!', u'"', u'\u00A3', u'$', 0, 0, u'&', u'*', 0, 0};

// Numbers 11 to 36 are exactly the 26 letters in kPlaces, though not in keyboard order, so only
// these keys follow Caps.
bool isLetterKey(int number)
{
    return number >= 11 && number <= 36;
}

// This is also the range of indexes into kShiftedDigits, which caption() checks before reading
// that array.
bool isDigitKey(int number)
{
    return number >= 0 && number <= 9;
}

// Searches kPlaces in order and returns 0 for a number the table lacks; 0 is also the caption of
// Backspace and Enter, which show pictures instead.
char16_t designedCaption(int number)
{
    for (const KeyPlace &place : kPlaces) {
        if (place.number == number)
            return place.caption;
    }
    return 0;
}

// A yellow arrow pointing left (backspace), a bent arrow (Enter) or an
// outlined arrow pointing up (Shift), within the rectangle.
void paintKeyPicture(QPainter &p, KeyButton::Picture picture, const QRectF &r)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    QPainterPath path;
    switch (picture) {
    case KeyButton::Picture::Backspace:
        path.moveTo(c.x() - 11, c.y());
        path.lineTo(c.x() - 3, c.y() - 8);
        path.lineTo(c.x() - 3, c.y() - 3);
        path.lineTo(c.x() + 11, c.y() - 3);
        path.lineTo(c.x() + 11, c.y() + 3);
        path.lineTo(c.x() - 3, c.y() + 3);
        path.lineTo(c.x() - 3, c.y() + 8);
        path.closeSubpath();
        p.fillPath(path, kCaptionYellow);
        break;
    case KeyButton::Picture::Enter:
        path.moveTo(c.x() - 14, c.y() + 4);
        path.lineTo(c.x() - 6, c.y() - 4);
        path.lineTo(c.x() - 6, c.y() + 1);
        path.lineTo(c.x() + 10, c.y() + 1);
        path.lineTo(c.x() + 10, c.y() - 10);
        path.lineTo(c.x() + 15, c.y() - 10);
        path.lineTo(c.x() + 15, c.y() + 7);
        path.lineTo(c.x() - 6, c.y() + 7);
        path.lineTo(c.x() - 6, c.y() + 12);
        path.closeSubpath();
        p.fillPath(path, kCaptionYellow);
        break;
    case KeyButton::Picture::Shift:
        path.moveTo(c.x(), c.y() - 13);
        path.lineTo(c.x() + 13, c.y());
        path.lineTo(c.x() + 6, c.y());
        path.lineTo(c.x() + 6, c.y() + 12);
        path.lineTo(c.x() - 6, c.y() + 12);
        path.lineTo(c.x() - 6, c.y());
        path.lineTo(c.x() - 13, c.y());
        path.closeSubpath();
        // Shift is stroked as an outline with a 2-pixel pen and no brush, unlike the filled
        // Backspace and Enter arrows.
        p.setPen(QPen(kCaptionYellow, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        break;
    // The close disc is painted by KeyButton::paintEvent before it would get here, and plain keys
    // have no picture.
    case KeyButton::Picture::Close:
    case KeyButton::Picture::None:
        break;
    }
}

} // namespace

KeyButton::KeyButton(Picture picture, QWidget *parent) : QAbstractButton(parent), m_picture(picture)
{
    // The text goes on being typed where the focus is.
    setFocusPolicy(Qt::NoFocus);
}

void KeyButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Inset by half a pixel so the disc's 1-pixel outline falls inside the button on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_picture == Picture::Close) {
        // A red disc with a white cross.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x60, 0x00, 0x00), 1));
        p.setBrush(isDown() ? QColor(0xA0, 0x00, 0x00) : QColor(0xE0, 0x20, 0x20));
        p.drawEllipse(r);
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        const QRectF x = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
        return;
    }
    // Raised: light along the top and left, shadow along the bottom and
    // right; pressed (or a toggle that is on), the other way round.
    const bool sunken = isDown() || isChecked();
    p.fillRect(rect(), kKeyBlue);
    const QColor light(0x60, 0x60, 0xD0);
    const QColor shadow(0x00, 0x00, 0x30);
    p.setPen(QPen(sunken ? shadow : light, 2));
    p.drawLine(QPointF(1, height() - 1), QPointF(1, 1));
    p.drawLine(QPointF(1, 1), QPointF(width() - 1, 1));
    p.setPen(QPen(sunken ? light : shadow, 2));
    p.drawLine(QPointF(width() - 1, 1), QPointF(width() - 1, height() - 1));
    p.drawLine(QPointF(width() - 1, height() - 1), QPointF(1, height() - 1));
    // Moving the face one pixel right and down while sunken makes the caption or picture look
    // pushed in.
    const QRectF face = QRectF(rect()).translated(sunken ? 1 : 0, sunken ? 1 : 0);
    if (m_picture != Picture::None) {
        paintKeyPicture(p, m_picture, face);
        return;
    }
    p.setPen(kCaptionYellow);
    p.setFont(font());
    p.drawText(face, Qt::AlignCenter, text());
}

IWBkeyboard::IWBkeyboard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IWB"));
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::NoFocus);
    QFont keyFont(QStringLiteral("Arial"), 24);
    // Each key in kPlaces gets a button stored at m_keys[number], so key numbers must be distinct
    // and within the array; the number is captured by value so each click reports its own key.
    for (const KeyPlace &place : kPlaces) {
        const KeyButton::Picture picture = place.number == kBackspaceKey ? KeyButton::Picture::Backspace
                                           : place.number == kEnterKey   ? KeyButton::Picture::Enter
                                                                         : KeyButton::Picture::None;
        auto *key = new KeyButton(picture, this);
        key->setObjectName(QStringLiteral("key%1").arg(place.number));
        key->setFont(keyFont);
        key->setGeometry(place.left, place.top, place.width, place.height);
        const int number = place.number;
        connect(key, &QAbstractButton::clicked, this, [this, number] { keyPressed(number); });
        m_keys[std::size_t(number)] = key;
    }
    auto *caps = new KeyButton(KeyButton::Picture::None, this);
    caps->setObjectName(QStringLiteral("CapsCheck"));
    caps->setCheckable(true);
    caps->setText(QStringLiteral("Caps"));
    QFont capsFont(QStringLiteral("Arial"), 12);
    capsFont.setBold(true);
    caps->setFont(capsFont);
    caps->setGeometry(8, 112, 53, 41);
    connect(caps, &QAbstractButton::toggled, this, &IWBkeyboard::capsToggled);
    m_caps = caps;
    auto *shift = new KeyButton(KeyButton::Picture::Shift, this);
    shift->setObjectName(QStringLiteral("ShiftCheck"));
    shift->setCheckable(true);
    shift->setGeometry(12, 156, 73, 41);
    connect(shift, &QAbstractButton::toggled, this, &IWBkeyboard::shiftToggled);
    m_shift = shift;
    auto *close = new KeyButton(KeyButton::Picture::Close, this);
    close->setObjectName(QStringLiteral("closeIWB"));
    close->setGeometry(476, 220, 24, 24);
    connect(close, &QAbstractButton::clicked, this, &IWBkeyboard::closeIWB);
    m_close = close;
    // Sets the starting captions: small letters and plain digits.
    showCaptions();
}

QString IWBkeyboard::caption(int number) const
{
    const char16_t designed = designedCaption(number);
    // With Shift on, a digit key shows its kShiftedDigits sign: key 0 shows '!', while key 4 has
    // no sign and shows nothing.
    if (isDigitKey(number) && m_shiftedDigits) {
        const char16_t sign = kShiftedDigits[number];
        return sign ? QString(QChar(sign)) : QString();
    }
    // Only letters change case; '.', ',' and space are the same under Caps or Shift.
    if (isLetterKey(number) && m_capitals)
        return QString(QChar(designed)).toUpper();
    return designed ? QString(QChar(designed)) : QString();
}

void IWBkeyboard::showCaptions()
{
    // Backspace and Enter are skipped, because paintEvent draws their pictures and never their
    // text.
    for (int number = 0; number < kKeyCount; ++number) {
        if (number != kBackspaceKey && number != kEnterKey)
            m_keys[std::size_t(number)]->setText(caption(number));
    }
}

void IWBkeyboard::capsToggled(bool on)
{
    // Caps sets capitals only; shifted digits stay as Shift left them.
    m_capitals = on;
    showCaptions();
}

void IWBkeyboard::shiftToggled(bool on)
{
    // Letting go of Shift shows small letters even while Caps is on.
    m_capitals = on;
    m_shiftedDigits = on;
    showCaptions();
}

void IWBkeyboard::keyPressed(int number)
{
    // Emitted first, so the receiving control has the focus by the time sendKeystroke looks it up.
    Q_EMIT setFocusToReceiveText();
    sendKeystroke(number);
    // Unchecking Shift runs shiftToggled(false), so after one key both capitals and shifted digits
    // are off.
    if (m_shift->isChecked())
        m_shift->setChecked(false);
}

void IWBkeyboard::sendKeystroke(int number)
{
    // The focus within the keyboard's own window comes first and the application's focus widget is
    // the fallback; with neither, the key is dropped.
    QWidget *target = window()->focusWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        return;
    int code = Qt::Key_unknown;
    QString text;
    // Backspace and Enter carry their control characters as text as well as their key codes.
    if (number == kBackspaceKey) {
        code = Qt::Key_Backspace;
        text = QStringLiteral("\b");
    } else if (number == kEnterKey) {
        code = Qt::Key_Return;
        text = QStringLiteral("\r");
    } else {
        // Key 6 shifted types "&" whatever it shows.
        text = number == 6 && m_shiftedDigits ? QStringLiteral("&") : caption(number);
        // A shifted digit with no sign (4, 5, 8 or 9) types nothing. Otherwise the code is the
        // upper-cased first character, so 'q' gives 0x51, Qt::Key_Q, and a space gives
        // Qt::Key_Space.
        if (text.isEmpty())
            return;
        // Qt names the Latin-1 keys by their capital's code.
        code = text.at(0).toUpper().unicode();
    }
    // Delivered as the keyboard would deliver it, through the window's own
    // key handling, and taken in before the next key.
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void IWBkeyboard::paintEvent(QPaintEvent *)
{
    // A light grey tray with a darker rim.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from top to bottom over the tray's full height.
    QLinearGradient face(0, 0, 0, height());
    face.setColorAt(0, QColor(0xE8, 0xE8, 0xF0));
    face.setColorAt(1, QColor(0xA8, 0xA8, 0xB8));
    p.setBrush(face);
    p.setPen(QPen(QColor(0x40, 0x40, 0x60), 2));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
}

void IWBkeyboard::mousePressEvent(QMouseEvent *event)
{
    // The press point in the tray's own coordinates, kept as the pointer's offset from the tray's
    // corner during the drag; raise() brings the tray above its sibling widgets.
    m_grab = event->position().toPoint();
    raise();
}

void IWBkeyboard::mouseMoveEvent(QMouseEvent *event)
{
    // Only a move with a button held drags the tray, and only when it has a parent to stay within.
    if (event->buttons() == Qt::NoButton || !parentWidget())
        return;
    // Kept within the window, so that it can always be reached again.
    const QPoint wanted = mapToParent(event->position().toPoint() - m_grab);
    // std::max keeps each upper bound at 0 or more, since std::clamp needs its low bound not above
    // its high one; a parent narrower than the tray pins it at x 0.
    const QRect area = parentWidget()->rect();
    move(std::clamp(wanted.x(), 0, std::max(0, area.width() - width())),
         std::clamp(wanted.y(), 0, std::max(0, area.height() - height())));
}

} // namespace whiteboard
