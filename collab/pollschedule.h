#pragma once

#include <QObject>
#include <QTimer>

namespace storage {
class Records;
}

namespace collab {

class ChangePoll;

// When the change poll runs: its timer ticks every 500 ms while the poll is
// wanted, stops while the pupil holds a button on the page or an idea (a
// poll would move ideas under the pointer), and runs again at the release
// and as soon as a record write has finished.
class PollSchedule : public QObject
{
    Q_OBJECT

public:
    PollSchedule(ChangePoll &poll, storage::Records &records);

    // The poll runs only while a shared map is open.
    void setWanted(bool wanted) { m_wanted = wanted; }
    bool wanted() const { return m_wanted; }

    // A press on the page or an idea: no poll until the release.
    void hold();
    // Runs the timer exactly while the poll is wanted and no button is held;
    // a running timer keeps its rhythm, since starting it again would put
    // the next poll off and a busy pupil would never see the others'
    // changes.
    void follow();

    QTimer &timer() { return m_timer; }

private:
    QTimer m_timer;
    bool m_held = false;
    bool m_wanted = false;
};

} // namespace collab
