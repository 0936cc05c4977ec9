#include "collab/pollschedule.h"

#include "collab/changepoll.h"
#include "storage/records.h"

#include <QGuiApplication>

namespace collab {

PollSchedule::PollSchedule(ChangePoll &poll, storage::Records &records)
{
    m_timer.setObjectName(QStringLiteral("nodeRefreshTimer"));
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, [this, &poll] { poll.tick(m_timer.interval()); });
    connect(&records, &storage::Records::written, this, &PollSchedule::follow);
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
