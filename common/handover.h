#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace common {

// The hand-over file of the pagewright export, "infopw.ptx" in the local
// data folder: mindloom writes it just before it starts mapfold, which reads
// it. Every field on a line of its own in double quotes, CR LF: the path of
// the file to make, the number of idea slots N, then the tag of each slot 1
// to N (the start idea first; a freed slot gives an empty tag).
struct HandOver {
    // Exactly as the pupil chose it; it may lack its extension.
    QString target;
    QStringList tags;

    bool operator==(const HandOver &) const = default;
};

inline QString handOverFileName()
{
    return QStringLiteral("infopw.ptx");
}

// More slots than any map has; a file that claims more is damaged.
inline constexpr qsizetype kMostHandOverSlots = 32767;
// Far more than the most slots with the longest path take.
inline constexpr qint64 kMostHandOverBytes = 1024 * 1024;

// Nothing when a field cannot be quoted: a double quote or a line break in
// the path or a tag, or more than kMostHandOverSlots tags.
std::optional<QByteArray> handOverBytes(const HandOver &handOver);
// Replaces the file whole; false when it cannot be written or the fields
// cannot be quoted.
bool writeHandOver(const QString &path, const HandOver &handOver);

// Nothing when the file is damaged: no path, no number of slots from 0 to
// kMostHandOverSlots, or fewer tags than that number.
std::optional<HandOver> readHandOver(const QByteArray &bytes);
// Nothing when the file is missing, unreadable, larger than
// kMostHandOverBytes or damaged.
std::optional<HandOver> readHandOverFile(const QString &path);

} // namespace common
