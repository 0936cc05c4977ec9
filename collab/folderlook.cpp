/*
 * Reads a folder's modification and change times through stat in nanoseconds, and decides from
 * each new reading, the time it was taken and the last whole pass whether the poll must read the
 * folder again.
 */
#include "collab/folderlook.h"

#include <QFile>

#include <sys/stat.h>

namespace collab {

std::optional<FolderTimes> readFolderTimes(const QString &path)
{
    struct stat info {};
    // A path that names a file, not a folder, counts as a folder that cannot be looked at.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    constexpr qint64 kNsPerSecond = 1'000'000'000;
    return FolderTimes{qint64(info.st_mtim.tv_sec) * kNsPerSecond + info.st_mtim.tv_nsec,
                       qint64(info.st_ctim.tv_sec) * kNsPerSecond + info.st_ctim.tv_nsec};
}

bool FolderLook::passNeeded(const std::optional<FolderTimes> &times, qint64 nowMs)
{
    if (!times)
        return true;
    if (m_seen != times) {
        m_seen = times;
        m_seenSinceMs = nowMs;
        return true;
    }
    // Unchanged times, but no pass since this look was made or forgotten.
    if (!m_lastPassMs)
        return true;
    // Not yet a pass made with these times known for long enough to trust.
    if (*m_lastPassMs < m_seenSinceMs + kSettleMs)
        return true;
    return nowMs - *m_lastPassMs >= kLongestGapMs;
}

} // namespace collab
