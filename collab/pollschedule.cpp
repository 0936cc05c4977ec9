#include "collab/pollschedule.h"

#include "collab/changepoll.h"
#include "storage/records.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace collab {

PollSchedule::PollSchedule(ChangePoll &poll, storage::Records &records) : m_poll(poll), m_records(records)
{
    m_timer.setObjectName(QStringLiteral("nodeRefreshTimer"));
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const bool wasAway = m_poll.folderAway();
        m_poll.tick(m_timer.interval());
        // A folder back from away may be another folder of the same name
        // (a share mounted again): the watch follows it.
        watchWorkingFolder(wasAway && !m_poll.folderAway());
    });
    connect(&records, &storage::Records::written, this, &PollSchedule::follow);

    m_backWait.setSingleShot(true);
    m_backWait.setInterval(0);
    connect(&records, &storage::Records::reached, this, [this] {
        if (m_wanted && (m_poll.folderAway() || m_records.hasUnwritten()))
            m_backWait.start();
    });
    connect(&m_backWait, &QTimer::timeout, this, [this] {
        // A held button holds this poll too, as it holds the timer.
        if (m_wanted && !m_held)
            m_poll.folderNoticed();
    });

    m_noticeWait.setSingleShot(true);
    m_noticeWait.setInterval(kNoticeWaitMs);
    connect(&m_noticeWait, &QTimer::timeout, this, &PollSchedule::noticeWaited);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &PollSchedule::noticed);
    connect(&records, &storage::Records::aboutToTouch, this, [this] {
        if (m_wanted)
            m_beforeOwnWrite = readFolderTimes(m_records.folder());
    });
    connect(&records, &storage::Records::touched, this, [this] {
        if (!m_wanted)
            return;
        // Only a write into a folder as the page knows it (read whole, or
        // as this copy's own writes left it) leaves nothing else to read.
        const bool known = m_beforeOwnWrite &&
                           (m_beforeOwnWrite == m_poll.passedTimes() || m_beforeOwnWrite == m_afterOwnWrite);
        m_afterOwnWrite = known ? readFolderTimes(m_records.folder()) : std::nullopt;
    });
}

void PollSchedule::setWanted(bool wanted)
{
    m_wanted = wanted;
    watchWorkingFolder();
}

void PollSchedule::watchWorkingFolder(bool again)
{
    const QString folder = m_wanted ? m_records.folder() : QString();
    if (watched() == folder && !again)
        return;
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_noticeWait.stop();
    m_beforeOwnWrite.reset();
    m_afterOwnWrite.reset();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
}

QString PollSchedule::watched() const
{
    const QStringList folders = m_watcher.directories();
    return folders.isEmpty() ? QString() : folders.first();
}

void PollSchedule::noticed()
{
    if (m_wanted && !m_noticeWait.isActive())
        m_noticeWait.start();
}

void PollSchedule::noticeWaited()
{
    // The notice may be the folder's own going: its successor is watched.
    watchWorkingFolder();
    // A held button holds this poll too: the timer's next look after the
    // release sees the change.
    if (!m_wanted || m_held)
        return;
    if (m_afterOwnWrite && readFolderTimes(m_records.folder()) == m_afterOwnWrite)
        return;
    m_poll.folderNoticed();
}

void PollSchedule::hold()
{
    m_held = true;
    m_timer.stop();
}

void PollSchedule::follow()
{
    // A hold ends with its release, or with the button let go while a
    // question that took the release was open.
    if (m_held && QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    m_held = false;
    if (!m_wanted)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

} // namespace collab
