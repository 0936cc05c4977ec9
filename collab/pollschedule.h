#pragma once

#include "collab/folderlook.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <optional>

namespace storage {
class Records;
}

namespace collab {

class ChangePoll;

// When the change poll runs: its timer ticks every 500 ms while the poll is
// wanted, stops while the pupil holds a button on the page or an idea (a
// poll would move ideas under the pointer), and runs again at the release
// and as soon as a record write has finished.
//
// While the poll is wanted the working folder is also watched: a change
// notice starts a poll at once (after a short wait, so that a burst of
// notices makes one poll). A network share may never send one, so the timer
// runs all the same. The notices of this copy's own writes start nothing.
//
// A write that reaches the folder while it was away, or while changes wait
// to be written, is the first sign that the folder is back: a poll follows
// at once, so that the kept changes go out and the others' come in without
// waiting for the timer.
class PollSchedule : public QObject
{
    Q_OBJECT

public:
    static constexpr int kNoticeWaitMs = 100;

    PollSchedule(ChangePoll &poll, storage::Records &records);

    // The poll runs only while a shared map is open; its folder is the
    // working folder at the time.
    void setWanted(bool wanted);
    bool wanted() const { return m_wanted; }

    // A press on the page or an idea: no poll until the release.
    void hold();
    // Runs the timer exactly while the poll is wanted and no button is held;
    // a running timer keeps its rhythm, since starting it again would put
    // the next poll off and a busy pupil would never see the others'
    // changes.
    void follow();

    QTimer &timer() { return m_timer; }
    // The folder being watched; empty when none is.
    QString watched() const;

private:
    // Watches the working folder while the poll is wanted, and nothing
    // else; `again` watches it anew even when it is watched.
    void watchWorkingFolder(bool again = false);
    void noticed();
    void noticeWaited();

    ChangePoll &m_poll;
    storage::Records &m_records;
    QTimer m_timer;
    QTimer m_noticeWait;
    QTimer m_backWait;
    QFileSystemWatcher m_watcher;
    // The folder's times just before and after this copy's last write; a
    // notice that finds them as that write left them is about that write,
    // unless the write found changes the page had not read yet.
    std::optional<FolderTimes> m_beforeOwnWrite;
    std::optional<FolderTimes> m_afterOwnWrite;
    bool m_held = false;
    bool m_wanted = false;
};

} // namespace collab
