#include "collab/pollschedule.h"

#include "collab/changepoll.h"
#include "storage/records.h"

#include <QGuiApplication>

namespace collab {

PollSchedule::PollSchedule(ChangePoll &poll, storage::Records &records) : m_poll(poll), m_records(records)
{
    m_timer.setObjectName(QStringLiteral("nodeRefreshTimer"));
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_poll.tick(m_timer.interval()); });
    connect(&records, &storage::Records::written, this, &PollSchedule::follow);

    m_noticeWait.setSingleShot(true);
    m_noticeWait.setInterval(kNoticeWaitMs);
    connect(&m_noticeWait, &QTimer::timeout, this, &PollSchedule::noticeWaited);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &PollSchedule::noticed);
    connect(&records, &storage::Records::touched, this, [this] {
        if (m_wanted)
            m_afterOwnWrite = readFolderTimes(m_records.folder());
    });
}

void PollSchedule::setWanted(bool wanted)
{
    m_wanted = wanted;
    const QString folder = wanted ? m_records.folder() : QString();
    if (watched() == folder)
        return;
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_noticeWait.stop();
    m_afterOwnWrite.reset();
    if (!folder.isEmpty())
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
