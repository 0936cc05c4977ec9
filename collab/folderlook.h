#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace collab {

// A folder's own modification and change times, as the file system keeps
// them. Only ever compared with the same folder's earlier times: the clock
// of the computer that set them (a school's file server) is not ours.
struct FolderTimes {
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    friend bool operator==(const FolderTimes &, const FolderTimes &) = default;
};

// The folder's times; nothing when it cannot be looked at. One call.
std::optional<FolderTimes> readFolderTimes(const QString &path);

// Decides from one look at the working folder's times whether the poll
// must read the folder: every record is written beside its place and
// renamed over it, so any change to the records changes the folder's times.
//
// Time stamps may be coarse (1 to 2 s on some school file systems), so a
// change made just after a look may leave the times as they were. Times
// first seen less than kSettleMs ago on this copy's clock are therefore not
// trusted: passes go on until one has been made with the times unchanged
// for kSettleMs. And whatever the folder says, a pass is made at least
// every kLongestGapMs.
class FolderLook
{
public:
    static constexpr qint64 kSettleMs = 2000;
    static constexpr qint64 kLongestGapMs = 30'000;

    // `times` is what the look found (nothing: the folder could not be
    // looked at, and only a pass can tell what is wrong); `nowMs` is this
    // copy's monotonic clock.
    bool passNeeded(const std::optional<FolderTimes> &times, qint64 nowMs);
    // A whole pass was made after the look at `lookMs`.
    void passMade(qint64 lookMs)
    {
        m_lastPassMs = lookMs;
        m_passedTimes = m_seen;
    }
    // The folder's times at the look before the last whole pass: what the
    // page has read.
    std::optional<FolderTimes> passedTimes() const { return m_passedTimes; }
    // Another folder, or a copy that has not looked yet.
    void forget() { *this = FolderLook(); }

private:
    std::optional<FolderTimes> m_seen;
    qint64 m_seenSinceMs = 0;
    std::optional<qint64> m_lastPassMs;
    std::optional<FolderTimes> m_passedTimes;
};

} // namespace collab
