#pragma once

#include "look/answer.h"

#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPixmap;

namespace settings {
class Language;
}

namespace look {

// Shrinks the label's font a point at a time, no smaller than 8 points,
// until its text, wrapped at word breaks, fits the label's box: a long
// translation or message is then read whole instead of cut off.
void fitTextToBox(QLabel &label);

// A large grey button with a picture that nods (Yes, OK) or shakes its
// head (No, Cancel) above its caption.
class AnimatedButton : public QPushButton
{
    Q_OBJECT

public:
    enum class Picture { Yes, No };

    AnimatedButton(Picture picture, const QString &caption, QWidget *parent);

    static constexpr QSize kSize{97, 73};

    void showFrame(int frame);
    int frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<QPixmap, 8> m_frames;
    int m_frame = 0;
};

// The common frame of the programs' own dialogs: borderless light grey,
// a dark-blue title bar with the program's name that drags the dialog,
// three blue edge lines, and animated answer buttons. A dialog closes only
// through answer(), which its buttons call, as may keys or clicks the
// dialog adds itself; Escape and the window manager's close do not, unless
// the dialog makes Escape an answer. The program gives the frame its name
// and its interface language.
class DialogFrame : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTitleBarHeight = 28;

    // The answer the dialog was closed with; Dismissed when it was closed
    // without one, or is still open.
    Answer answerGiven() const { return m_answer; }

protected:
    // The language must outlive the dialog.
    DialogFrame(const settings::Language &language, const QString &programName, QSize size, QWidget *parent);

    AnimatedButton *addButton(const QString &objectName, AnimatedButton::Picture picture, const QString &caption,
                              QPoint at);
    // The head of a question: its picture at (20, 44) and, beside it in the
    // place given, its caption big and bold. Returns the caption, to be
    // fitted to its box once translated.
    QLabel *addHead(const QString &pictureName, const QPixmap &picture, const QString &captionName,
                    const QString &caption, const QRect &captionPlace);
    // Return in the field answers Yes, as the default button does.
    void answerOnReturn(QLineEdit *field);
    // Places the dialog in the middle of the area, or of the screen its
    // parent is on.
    void centreOn(const QRect &area);
    void centreOnScreen();
    // Closes the dialog with the answer, unless acceptsAnswer refuses it.
    void answer(Answer answer);
    // The dialog steps aside while `meanwhile` runs (another window in its
    // place) and comes back afterwards, still waiting for its own answer.
    void stepAsideFor(const std::function<void()> &meanwhile);
    // Applies the language file's texts and starts the animation; the last
    // step of every dialog's construction.
    void finishLoading();
    // A dialog kept between openings waits for a new answer each time.
    void askAgain();

    const settings::Language &language() const { return m_language; }

    // A dialog may refuse an answer and stay open (a field still empty).
    virtual bool acceptsAnswer(Answer answer)
    {
        Q_UNUSED(answer);
        return true;
    }

    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void stepAnimation();

    const settings::Language &m_language;
    QTimer m_animation;
    int m_frame = 0;
    bool m_answered = false;
    Answer m_answer = Answer::Dismissed;
};

} // namespace look
