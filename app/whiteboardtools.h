#pragma once

#include <QObject>

class QLineEdit;
class QWidget;

namespace view {
class Page;
}
namespace writing {
class WritingWindow;
}
namespace whiteboard {
class IWBkeyboard;
class KeyboardButton;
class LongPress;
class PullString;
} // namespace whiteboard

namespace app {

class MainWindow;
class Program;

// What the main window offers pupils at a whiteboard: the on-screen
// keyboard `IWB` with its button `minKeyBd`, the pull string, the task bar
// brought back from the bottom bar, and a long press for the right button.
// The teacher's options say which show.
class WhiteboardTools : public QObject
{
    Q_OBJECT

public:
    WhiteboardTools(Program &program, MainWindow &window, view::Page &page, writing::WritingWindow &writing,
                    QWidget &bottomBar);

    // The keyboard button at the page's bottom centre, the keyboard centred
    // above it; the pull string at the right edge when it shows.
    void layOut(int width, int pageTop, int pageHeight);
    // After the settings are read and after the teacher's "OK": the pull
    // string shows when useIWBstring is set, and the keyboard button exactly
    // when useIWBkeyBd is.
    void applyWhiteboardLayout();
    // The window covers the whole screen and the string hangs at its right.
    void showPullString();
    // The string goes; a window that was laid out for it is laid out (and
    // maximised) again.
    void hidePullString();
    // The desktop's panels come above the window.
    void showTaskBar();
    // Keeps the keyboard over whatever else was raised.
    void raiseKeyboard();
    // While the map is presented the keyboard and its button go; afterwards
    // the button comes back where the teacher allows it.
    void setPresenting(bool presenting);

    whiteboard::IWBkeyboard *keyboard() const { return m_keyboard; }
    whiteboard::KeyboardButton *keyboardButton() const { return m_minKeyBd; }
    whiteboard::PullString *pullString() const { return m_string; }
    // The hidden field that the keyboard types into when no text is open.
    QLineEdit *dumText() const { return m_dumText; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFocusToReceiveText();
    void openKeyboard();
    void closeKeyboard();

    Program &m_program;
    MainWindow &m_window;
    view::Page &m_page;
    writing::WritingWindow &m_writing;
    QWidget &m_bottomBar;
    whiteboard::IWBkeyboard *m_keyboard = nullptr;
    whiteboard::KeyboardButton *m_minKeyBd = nullptr;
    whiteboard::PullString *m_string = nullptr;
    whiteboard::LongPress *m_longPress = nullptr;
    QLineEdit *m_dumText = nullptr;
};

} // namespace app
