#pragma once

#include "platform/desktop.h"

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace view {
struct ViewState;
}

namespace app {

// One tick of the wait for a new program: `now` is the sorted list of the
// desktop's program titles. While it holds no more lines than `previous`
// the wait goes on and `previous` becomes `now`, so that a program closing
// meanwhile is forgotten. Otherwise the new window is the last line of
// `now`, in its order, that `previous` lacks.
std::optional<QString> newProgramTitle(QStringList &previous, const QStringList &now);

// The compact window's opacity, 0 to 255, for `TransparencyWhenConnected`
// (percent); 255 for 0 and below.
int compactOpacity(int transparency);

// The connection of the map to another program on the desktop: waiting for
// its window, connecting, and typing ideas into it. The window itself (the
// compact form, the caption) follows the signals.
class ProgramLink : public QObject
{
    Q_OBJECT

public:
    enum class Sent {
        Typed,
        // The target's window is gone: nothing was typed.
        TargetGone,
        // The desktop allows no typing, or nothing is connected.
        NotSent,
    };

    ProgramLink(platform::Desktop &desktop, view::ViewState &view, QObject *parent = nullptr);

    platform::Desktop &desktop() const { return m_desktop; }
    // The titles of the desktop's program windows, in the desktop's order,
    // without those a pupil never connects to.
    QStringList runningPrograms();

    // Starts waiting for the next program window that opens; the window to
    // maximise when it comes, if asked.
    void waitForNewProgram(bool maximiseNewWindow = false);
    void tick();
    bool waiting() const { return m_waitTimer.isActive(); }
    const QTimer &waitTimer() const { return m_waitTimer; }

    void connectToRunning(const QString &title);
    // Connects to the remembered program again.
    void connectAgain();
    // Ends the connection; the program's title is remembered.
    void disconnect();
    // The remembered target, unless it is the writing window or none.
    QString rememberedProgram() const;
    // "mindloom > ‹title›" or "mindloom - waiting" and its dots.
    QString caption() const { return m_caption; }

    // Types the text (brackets left out) and a space into the target.
    Sent sendText(const QString &text);
    // Pastes the picture through the clipboard, then a Right arrow and a
    // space, then types the text and a space.
    Sent sendPicture(const QImage &picture, const QString &text);

Q_SIGNALS:
    void captionChanged(const QString &caption);
    // The window takes its compact form (waiting or connected).
    void compactWanted();
    // A program window was found while waiting.
    void connected(const QString &title);

private:
    QStringList sortedTitles();
    void setCaption(const QString &caption);
    // Brings the target to the front; false when its window is gone.
    bool activateTarget();

    platform::Desktop &m_desktop;
    view::ViewState &m_view;
    QTimer m_waitTimer;
    QStringList m_previous;
    int m_ticks = 0;
    bool m_maximiseNext = false;
    QString m_caption;
};

} // namespace app
