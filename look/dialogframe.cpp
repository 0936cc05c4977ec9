/*
 * Builds the frame shared by the program's own dialogs: a borderless, modal, light-grey window
 * with a draggable title bar, three blue edge lines and answer buttons whose pictures nod or
 * shake. One 100 ms timer in DialogFrame advances a single frame index and pushes it to every
 * AnimatedButton child, so all buttons move in step. Each answer goes from a button click, or
 * Return in a field, through answer(). There acceptsAnswer may refuse it; otherwise the timer
 * stops, the dialog is marked answered and accept() ends it. Until then reject() does nothing and
 * closeEvent refuses the close.
 */
#include "look/dialogframe.h"

#include "look/artwork.h"
#include "settings/translatedialog.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace look {
namespace {

using artwork::kDarkBlue;
using artwork::kLightGrey;
// The middle and inner edge lines drawn in paintEvent, inside the dark-blue outer one.
const QColor kBlue(0x00, 0x00, 0xC0);
const QColor kBrightBlue(0x00, 0x00, 0xFF);
// Greyed-out texts stay readable on the light grey (about 3.5 to 1).
const QColor kDisabledText(0x60, 0x60, 0x60);

// The title bar: pressing on it, or on the program's name, and moving drags
// the dialog along.
class TitleBar : public QWidget
{
public:
    TitleBar(QWidget *dialog, const QString &programName) : QWidget(dialog)
    {
        setObjectName(QStringLiteral("topBar"));
        auto *name = new QLabel(programName, this);
        name->setObjectName(QStringLiteral("titleCapFIXLANG"));
        QFont font(QStringLiteral("Arial"), 14);
        name->setFont(font);
        QPalette palette = name->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        name->setPalette(palette);
        name->move(16, 2);
        name->adjustSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        artwork::paintBar(p, rect(), 8);
    }
    // Screen coordinates are kept because the bar moves with the window; local coordinates would
    // shift under the pointer at every move.
    void mousePressEvent(QMouseEvent *event) override { m_pressedAt = event->globalPosition().toPoint(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const QPoint now = event->globalPosition().toPoint();
        // Pressed at (100, 100) and moved to (110, 105), the window moves by (10, 5); m_pressedAt
        // then becomes (110, 105), so the next move adds only the new distance.
        window()->move(window()->pos() + now - m_pressedAt);
        m_pressedAt = now;
    }

private:
    QPoint m_pressedAt;
};

// Below this a pupil could no longer read the text anyway.
constexpr int kSmallestPointSize = 8;

} // namespace

// The label's own alignment is used in the measurement, so the text is measured wrapped as it will
// be drawn.
void fitTextToBox(QLabel &label)
{
    label.setWordWrap(true);
    QFont font = label.font();
    const QRect box = label.contentsRect();
    const int flags = int(label.alignment()) | Qt::TextWordWrap;
    const auto fits = [&] { return box.contains(QFontMetrics(font).boundingRect(box, flags, label.text())); };
    // From 18 points, a text that is too big at 18 but fits at 17 ends at 17; a text that never
    // fits stops at 8 points and may still overflow.
    while (font.pointSize() > kSmallestPointSize && !fits())
        font.setPointSize(font.pointSize() - 1);
    label.setFont(font);
}

AnimatedButton::AnimatedButton(Picture picture, const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    // All eight frames are made once here, so each timer tick only switches an index and repaints.
    for (int i = 0; i < artwork::kAnimationFrames; ++i)
        m_frames[i] = picture == Picture::Yes ? artwork::yesFrame(i) : artwork::noFrame(i);
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Button, kLightGrey);
    setPalette(palette);
    resize(kSize);
}

void AnimatedButton::showFrame(int frame)
{
    m_frame = frame;
    update();
}

void AnimatedButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    const QPixmap &picture = m_frames[m_frame];
    const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
    // The picture is centred across the button, 4 pixels from the top; while the button is down,
    // the picture and the caption both shift by (1, 1). The caption band runs from 44 to 4 pixels
    // above the bottom, 25 pixels high at the 97 x 73 size.
    p.drawPixmap(QPoint((width() - picture.width()) / 2, 4) + shift, picture);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(QRect(0, 44, width(), height() - 48).translated(shift), Qt::AlignCenter, text());
}

DialogFrame::DialogFrame(const settings::Language &language, const QString &programName, QSize size,
                         QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_language(language)
{
    setModal(true);
    setFixedSize(size);
    setWindowTitle(programName);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kLightGrey);
    // All three text roles get the darker disabled colour, so greyed labels, fields and button
    // captions alike stay readable on the grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, kDisabledText);
    setPalette(palette);
    setAutoFillBackground(true);

    auto *title = new TitleBar(this, programName);
    title->setGeometry(0, 0, size.width(), kTitleBarHeight);

    // Eight frames at 100 ms make one 800 ms cycle; the timer is only started by finishLoading or
    // askAgain.
    m_animation.setInterval(100);
    connect(&m_animation, &QTimer::timeout, this, &DialogFrame::stepAnimation);
}

AnimatedButton *DialogFrame::addButton(const QString &objectName, AnimatedButton::Picture picture,
                                       const QString &caption, QPoint at)
{
    auto *button = new AnimatedButton(picture, caption, this);
    button->setObjectName(objectName);
    button->move(at);
    // A button's answer follows from its picture alone: Yes pictures answer Yes, No pictures
    // answer No.
    const Answer reply = picture == AnimatedButton::Picture::Yes ? Answer::Yes : Answer::No;
    // The click goes through answer(), so a dialog's acceptsAnswer can still refuse it.
    connect(button, &QPushButton::clicked, this, [this, reply] { answer(reply); });
    return button;
}

QLabel *DialogFrame::addHead(const QString &pictureName, const QPixmap &picture, const QString &captionName,
                             const QString &caption, const QRect &captionPlace)
{
    auto *shown = new QLabel(this);
    shown->setObjectName(pictureName);
    shown->setPixmap(picture);
    shown->move(20, 44);
    shown->adjustSize();
    auto *heading = new QLabel(caption, this);
    heading->setObjectName(captionName);
    QFont font(QStringLiteral("Arial"), 18);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    heading->setGeometry(captionPlace);
    return heading;
}

void DialogFrame::answerOnReturn(QLineEdit *field)
{
    connect(field, &QLineEdit::returnPressed, this, [this] { answer(Answer::Yes); });
}

void DialogFrame::centreOn(const QRect &area)
{
    // For the fallback area (0, 0, 1024, 768), whose centre is (511, 383), a 400 x 200 dialog
    // moves to (311, 283).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void DialogFrame::centreOnScreen()
{
    const QWidget *near = parentWidget();
    // The parent's screen is used, or the primary screen when there is no parent; with no screen
    // at all, a fixed 1024 x 768 area is used.
    const QScreen *screen = near ? near->screen() : QGuiApplication::primaryScreen();
    centreOn(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
}

void DialogFrame::finishLoading()
{
    settings::translateDialog(*this, m_language);
    // Starting the timer only here keeps the buttons still until the dialog is translated and
    // complete.
    m_animation.start();
}

void DialogFrame::stepAnimation()
{
    // The index wraps from 7 back to 0; the buttons are looked up at every tick, so buttons added
    // at any time join in.
    m_frame = (m_frame + 1) % artwork::kAnimationFrames;
    const QList<AnimatedButton *> buttons = findChildren<AnimatedButton *>();
    for (AnimatedButton *button : buttons)
        button->showFrame(m_frame);
}

void DialogFrame::askAgain()
{
    // Resetting these makes closeEvent refuse again and makes answerGiven report Dismissed until
    // the next answer; the timer is restarted because answer() stopped it.
    m_answered = false;
    m_answer = Answer::Dismissed;
    m_animation.start();
}

void DialogFrame::answer(Answer answer)
{
    // A refused answer changes nothing: the dialog stays open and keeps animating.
    if (!acceptsAnswer(answer))
        return;
    m_answer = answer;
    m_animation.stop();
    // closeEvent checks this flag, so it must be set before the dialog is accepted.
    m_answered = true;
    accept();
}

void DialogFrame::stepAsideFor(const std::function<void()> &meanwhile)
{
    // The earlier visibility is remembered, so a dialog that was hidden before stays hidden
    // afterwards.
    const bool shown = isVisible();
    // QDialog's own hide would end a running exec() with no answer; the
    // plain widget's hide only takes the window off the screen.
    QWidget::setVisible(false);
    meanwhile();
    if (shown)
        show();
}

void DialogFrame::reject()
{
    // Escape and the window manager's close do not answer the question.
}

void DialogFrame::closeEvent(QCloseEvent *event)
{
    // An unanswered dialog keeps the close event ignored; once answered, the event is left as it
    // came.
    if (!m_answered)
        event->ignore();
}

void DialogFrame::paintEvent(QPaintEvent *)
{
    // Three lines down each side and along the bottom, dark blue outside to
    // bright blue inside.
    QPainter p(this);
    const int w = width();
    const int h = height();
    const std::array<QColor, 3> colours = {kDarkBlue, kBlue, kBrightBlue};
    // i = 0 draws the outermost dark-blue lines at x = 0, x = w - 1 and y = h - 1; i = 2 draws
    // bright blue at x = 2, x = w - 3 and y = h - 3, each inner line ending where the inner bottom
    // line runs.
    for (int i = 0; i < 3; ++i) {
        p.setPen(colours[i]);
        p.drawLine(i, 0, i, h - 1 - i);
        p.drawLine(w - 1 - i, 4, w - 1 - i, h - 1 - i);
        p.drawLine(i, h - 1 - i, w - i, h - 1 - i);
    }
}

} // namespace look
