#include "app/programlink.h"

#include "common/numbers.h"
#include "view/viewstate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>
#include <utility>

namespace app {
namespace {

constexpr int kWaitInterval = 1024;
constexpr int kMostDots = 8;
const QString kInternal = QStringLiteral("internal");

QString connectedCaption(const QString &title)
{
    return QStringLiteral("mindloom > ") + title;
}

// Lets the target ask for the clipboard and take in what was typed before
// the next keys go: the desktop answers in its own time.
void letOthersCatchUp(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

std::optional<QString> newProgramTitle(QStringList &previous, const QStringList &now)
{
    if (previous.size() >= now.size()) {
        previous = now;
        return std::nullopt;
    }
    for (auto it = now.crbegin(); it != now.crend(); ++it) {
        if (!previous.contains(*it))
            return *it;
    }
    // As many more lines, all of them known titles: a second window of a
    // program already open. It is the last of its title.
    return now.last();
}

int compactOpacity(int transparency)
{
    if (transparency <= 0)
        return 255;
    return std::clamp(static_cast<int>(common::roundHalfEven((100 - transparency) / 100.0 * 255)), 0, 255);
}

ProgramLink::ProgramLink(platform::Desktop &desktop, view::ViewState &view, QObject *parent)
    : QObject(parent), m_desktop(desktop), m_view(view)
{
    m_waitTimer.setInterval(kWaitInterval);
    connect(&m_waitTimer, &QTimer::timeout, this, &ProgramLink::tick);
}

QStringList ProgramLink::runningPrograms()
{
    QStringList titles;
    for (const platform::DesktopWindow &w : platform::keepProgramWindows(m_desktop.programWindows()))
        titles.append(w.title);
    return titles;
}

QStringList ProgramLink::sortedTitles()
{
    QStringList titles = runningPrograms();
    titles.sort(Qt::CaseInsensitive);
    return titles;
}

void ProgramLink::waitForNewProgram(bool maximiseNewWindow)
{
    m_previous = sortedTitles();
    m_maximiseNext = maximiseNewWindow;
    m_view.connectedMode = true;
    setCaption(QStringLiteral("mindloom - waiting"));
    Q_EMIT compactWanted();
    // The dots go on from where the last wait left them.
    m_waitTimer.start();
}

void ProgramLink::tick()
{
    const QStringList now = sortedTitles();
    m_ticks = m_ticks >= kMostDots ? 1 : m_ticks + 1;
    setCaption(QStringLiteral("mindloom - waiting") + QString(m_ticks, u'.'));
    const std::optional<QString> found = newProgramTitle(m_previous, now);
    if (!found)
        return;
    m_waitTimer.stop();
    m_view.sendTarget = *found;
    setCaption(connectedCaption(*found));
    if (std::exchange(m_maximiseNext, false)) {
        const QList<platform::DesktopWindow> windows = platform::keepProgramWindows(m_desktop.programWindows());
        if (const std::optional<quint64> window = platform::windowWithTitlePart(windows, *found))
            m_desktop.maximise(*window);
    }
    Q_EMIT connected(*found);
}

void ProgramLink::connectToRunning(const QString &title)
{
    m_view.sendTarget = title;
    m_waitTimer.stop();
    setCaption(connectedCaption(title));
    m_view.connectedMode = true;
    Q_EMIT compactWanted();
}

void ProgramLink::connectAgain()
{
    setCaption(connectedCaption(m_view.sendTarget));
    m_view.connectedMode = true;
    Q_EMIT compactWanted();
}

void ProgramLink::disconnect()
{
    m_waitTimer.stop();
    m_maximiseNext = false;
    m_view.connectedMode = false;
}

QString ProgramLink::rememberedProgram() const
{
    return m_view.sendTarget == kInternal ? QString() : m_view.sendTarget;
}

void ProgramLink::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Q_EMIT captionChanged(caption);
}

bool ProgramLink::activateTarget()
{
    const QString part = platform::titleToFind(m_view.sendTarget);
    // A window that has just changed its title may be missed once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QList<platform::DesktopWindow> windows = m_desktop.programWindows();
        if (const std::optional<quint64> window = platform::windowWithTitlePart(windows, part)) {
            m_desktop.activate(*window);
            return true;
        }
    }
    return false;
}

ProgramLink::Sent ProgramLink::sendText(const QString &text)
{
    if (rememberedProgram().isEmpty() || m_desktop.access() != platform::DesktopAccess::Works)
        return Sent::NotSent;
    // Typing a pupil's words into whatever window has the focus (a
    // terminal, a chat) is never safe: without its window, nothing goes.
    if (!activateTarget())
        return Sent::TargetGone;
    letOthersCatchUp(50);
    m_desktop.typeText(platform::keysFor(text + u' '));
    return Sent::Typed;
}

ProgramLink::Sent ProgramLink::sendPicture(const QImage &picture, const QString &text)
{
    if (rememberedProgram().isEmpty() || m_desktop.access() != platform::DesktopAccess::Works)
        return Sent::NotSent;
    if (!activateTarget())
        return Sent::TargetGone;
    m_desktop.putPictureOnClipboard(picture);
    letOthersCatchUp(50);
    m_desktop.pressKeys(QStringLiteral("ctrl+v"));
    // The target fetches the picture from us while we wait.
    letOthersCatchUp(300);
    m_desktop.pressKeys(QStringLiteral("Right"));
    m_desktop.typeText(u' ' + platform::keysFor(text + u' '));
    return Sent::Typed;
}

} // namespace app
