#include "app/whiteboardtools.h"

#include "app/layout.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "platform/desktoppanels.h"
#include "view/page.h"
#include "whiteboard/iwbkeyboard.h"
#include "whiteboard/keyboardbutton.h"
#include "whiteboard/longpress.h"
#include "whiteboard/pullstring.h"
#include "writing/richtextbox.h"
#include "writing/writingwindow.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QScreen>

namespace app {
namespace {

// More than this many characters in the hidden field and it empties itself.
constexpr int kDumTextMost = 5;

} // namespace

WhiteboardTools::WhiteboardTools(Program &program, MainWindow &window, view::Page &page,
                                 writing::WritingWindow &writing, QWidget &bottomBar)
    : QObject(&window), m_program(program), m_window(window), m_page(page), m_writing(writing), m_bottomBar(bottomBar)
{
    // Shown, so that it can hold the focus, but outside the window.
    m_dumText = new QLineEdit(&window);
    m_dumText->setObjectName(QStringLiteral("dumText"));
    m_dumText->setGeometry(-100, -100, 40, 20);
    connect(m_dumText, &QLineEdit::textChanged, m_dumText, [this](const QString &text) {
        if (text.size() > kDumTextMost)
            m_dumText->clear();
    });

    m_minKeyBd = new whiteboard::KeyboardButton(&window);
    m_minKeyBd->hide();
    connect(m_minKeyBd, &whiteboard::KeyboardButton::tapped, this, &WhiteboardTools::openKeyboard);
    m_keyboard = new whiteboard::IWBkeyboard(&window);
    m_keyboard->hide();
    connect(m_keyboard, &whiteboard::IWBkeyboard::setFocusToReceiveText, this, &WhiteboardTools::setFocusToReceiveText);
    connect(m_keyboard, &whiteboard::IWBkeyboard::closeIWB, this, &WhiteboardTools::closeKeyboard);

    m_string = new whiteboard::PullString(&window, [this](const QString &text) { return m_program.translated(text); });

    // The bottom bar's left release brings the task bar back; the long press
    // below must see the bar's events first, so it watches after this.
    m_bottomBar.installEventFilter(this);
    // Touch screens and pens always have the long press; a mouse only while
    // no hovering has been seen, as with a whiteboard pen that works as one.
    m_longPress = new whiteboard::LongPress(
        [this](const QPointingDevice *device) {
            return (device && device->type() != QInputDevice::DeviceType::Mouse) || m_program.view().noHoverInput;
        },
        this);
    m_longPress->watch(&m_page);
    m_longPress->watch(m_page.textEdit());
    m_longPress->watch(&m_bottomBar);
}

void WhiteboardTools::layOut(int width, int pageTop, int pageHeight)
{
    m_minKeyBd->move(width / 2 - m_minKeyBd->width() / 2, pageTop + pageHeight - m_minKeyBd->height() - 4);
    m_keyboard->move((width - m_keyboard->width()) / 2, pageTop + pageHeight - m_keyboard->height() - 32);
    if (m_string->isShown())
        m_string->showAt(width, pageTop, m_window.screen()->geometry().height());
}

void WhiteboardTools::applyWhiteboardLayout()
{
    const settings::Settings &s = m_program.settings();
    if (s.useIWBstring)
        showPullString();
    else
        hidePullString();
    if (!s.useIWBkeyBd)
        m_keyboard->hide();
    m_minKeyBd->setVisible(s.useIWBkeyBd && m_keyboard->isHidden());
    if (m_minKeyBd->isVisible())
        m_minKeyBd->raise();
}

void WhiteboardTools::setPresenting(bool presenting)
{
    if (presenting) {
        m_keyboard->hide();
        m_minKeyBd->hide();
        return;
    }
    m_minKeyBd->setVisible(m_program.settings().useIWBkeyBd && m_keyboard->isHidden());
    if (m_minKeyBd->isVisible())
        m_minKeyBd->raise();
}

void WhiteboardTools::showPullString()
{
    m_window.whiteboardWindow();
    m_string->showAt(m_program.view().layoutWidth, kToolbarHeight, m_window.screen()->geometry().height());
}

void WhiteboardTools::hidePullString()
{
    if (!m_string->isShown())
        return;
    m_string->hide();
    m_window.layOut();
}

void WhiteboardTools::showTaskBar()
{
    platform::raiseDesktopPanels(m_window.winId());
}

void WhiteboardTools::raiseKeyboard()
{
    if (m_keyboard->isVisible())
        m_keyboard->raise();
}

void WhiteboardTools::openKeyboard()
{
    m_minKeyBd->hide();
    m_keyboard->show();
    m_keyboard->raise();
}

void WhiteboardTools::closeKeyboard()
{
    m_keyboard->hide();
    m_minKeyBd->show();
    m_minKeyBd->raise();
}

void WhiteboardTools::setFocusToReceiveText()
{
    if (m_writing.isVisible())
        m_writing.text()->setFocus();
    else if (m_page.textEdit()->isVisible())
        m_page.textEdit()->setFocus();
    else
        m_dumText->setFocus();
}

bool WhiteboardTools::eventFilter(QObject *watched, QEvent *event)
{
    // The logo on the bar passes its presses to the bar.
    if (watched == &m_bottomBar && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        showTaskBar();
    return false;
}

} // namespace app
