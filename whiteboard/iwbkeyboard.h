#pragma once

#include <QAbstractButton>
#include <QPoint>
#include <QWidget>

#include <array>

namespace whiteboard {

// A key of the on-screen keyboard: raised and dark blue with a yellow
// caption, or a picture of ours where it has one. It springs back after
// each press; the Caps and Shift keys stay down while they are on.
class KeyButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Picture { None, Backspace, Enter, Shift, Close };

    KeyButton(Picture picture, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Picture m_picture;
};

// The on-screen keyboard for pupils at a whiteboard, 527 x 252 whatever
// size it is given. Each key's release types its caption into the widget
// that has the focus in the keyboard's window, as a real key would: the
// window moves the focus to where the text should go when it hears
// setFocusToReceiveText(). Shift acts on one keystroke; Caps stays on until
// it is pressed again. Its background drags it about the window.
class IWBkeyboard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 527;
    static constexpr int kHeight = 252;
    // Keys 0 to 40: the digits 0 to 9, backspace 10, the letters 11 to 36,
    // Enter 37, "." 38, "," 39 and the space bar 40.
    static constexpr int kKeyCount = 41;
    static constexpr int kBackspaceKey = 10;
    static constexpr int kEnterKey = 37;

    explicit IWBkeyboard(QWidget *parent = nullptr);

    QAbstractButton *key(int number) const { return m_keys.at(std::size_t(number)); }
    QAbstractButton *capsCheck() const { return m_caps; }
    QAbstractButton *shiftCheck() const { return m_shift; }
    QAbstractButton *closeButton() const { return m_close; }
    // What the key shows now; empty for a shifted digit without a sign.
    QString caption(int number) const;

Q_SIGNALS:
    // Before every keystroke: the focus should go where the text is wanted.
    void setFocusToReceiveText();
    // The close picture was pressed: the keyboard should go.
    void closeIWB();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void keyPressed(int number);
    void sendKeystroke(int number);
    void shiftToggled(bool on);
    void capsToggled(bool on);
    void showCaptions();

    std::array<QAbstractButton *, kKeyCount> m_keys = {};
    QAbstractButton *m_caps = nullptr;
    QAbstractButton *m_shift = nullptr;
    QAbstractButton *m_close = nullptr;
    // The letters show as capitals; the digits show their shifted signs.
    bool m_capitals = false;
    bool m_shiftedDigits = false;
    // Where in the keyboard its background was pressed.
    QPoint m_grab;
};

} // namespace whiteboard
