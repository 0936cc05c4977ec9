#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QWidget;

namespace whiteboard {

// The window's top, in pixels, after a pull of `travel` pixels that began
// with the window's top at `topAtPress`: near the top it snaps to the top,
// and it goes no lower than three quarters of the screen.
int pulledTop(int topAtPress, int travel, int screenHeight);

// The pull string `String` at the window's right edge and its handle
// `stringHandle`: pulling either down moves the whole window down the
// screen, so that small pupils can reach the toolbar at its top. The window
// stays where it was pulled; pulled back up near the top, it snaps there.
class PullString : public QObject
{
    Q_OBJECT

public:
    // Both are children of `window`, hidden at first; `translate` gives
    // their tip in the interface language.
    PullString(QWidget *window, const std::function<QString(const QString &)> &translate);

    QWidget *string() const { return m_string; }
    QWidget *handle() const { return m_handle; }
    bool isShown() const;

    // Shows the string hanging from `top`, 30 pixels in from the right of a
    // window `innerWidth` wide, two thirds of the screen long with its handle.
    void showAt(int innerWidth, int top, int screenHeight);
    void hide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window = nullptr;
    QWidget *m_string = nullptr;
    QWidget *m_handle = nullptr;
    QPoint m_pressGlobal;
    int m_topAtPress = 0;
    bool m_pulling = false;
};

} // namespace whiteboard
