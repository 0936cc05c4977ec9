/*
 * Turns a hand-over into quoted lines for a buffer or a file, and reads one back from bytes or a
 * file within limits on size and slots; both ways use the same layout: target, slot count, then
 * one tag per slot.
 */
#include "common/handover.h"

#include "common/numbers.h"
#include "common/sequentialinput.h"
#include "common/textfile.h"

#include <QBuffer>
#include <QFile>

namespace common {
namespace {

bool quotable(const QString &field)
{
    return !field.contains(u'"') && !field.contains(u'\r') && !field.contains(u'\n');
}

QString quoted(const QString &field)
{
    return u'"' + field + u'"';
}

// Fields are refused, not escaped: a quote or a line break inside one could not be read back as a
// single field.
std::optional<QStringList> handOverLines(const HandOver &handOver)
{
    if (handOver.tags.size() > kMostHandOverSlots || !quotable(handOver.target))
        return std::nullopt;
    QStringList lines = {quoted(handOver.target), quoted(QString::number(handOver.tags.size()))};
    for (const QString &tag : handOver.tags) {
        if (!quotable(tag))
            return std::nullopt;
        lines.append(quoted(tag));
    }
    return lines;
}

} // namespace

std::optional<QByteArray> handOverBytes(const HandOver &handOver)
{
    const std::optional<QStringList> lines = handOverLines(handOver);
    if (!lines)
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeTextLines(buffer, *lines);
    return bytes;
}

bool writeHandOver(const QString &path, const HandOver &handOver)
{
    const std::optional<QStringList> lines = handOverLines(handOver);
    return lines && writeTextFileLines(path, *lines);
}

std::optional<HandOver> readHandOver(const QByteArray &bytes)
{
    // Two items more than the most slots: a longer file is read no further.
    const QStringList items = readSequentialItems(decodeText(bytes), kMostHandOverSlots + 3);
    // An empty target is refused, but empty tags are kept, since freed slots have them.
    if (items.size() < 2 || items[0].isEmpty())
        return std::nullopt;
    const std::optional<qint32> count = wholeNumber32(items[1]);
    // Items past the count are dropped: "a", "2", "x", "y", "z" gives target a and tags x and y.
    if (!count || *count < 0 || *count > kMostHandOverSlots || items.size() < 2 + *count)
        return std::nullopt;
    return HandOver{items[0], items.mid(2, *count)};
}

std::optional<HandOver> readHandOverFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the limit tells an over-long file from one of exactly kMostHandOverBytes
    // without reading it all.
    const QByteArray bytes = file.read(kMostHandOverBytes + 1);
    if (bytes.size() > kMostHandOverBytes)
        return std::nullopt;
    return readHandOver(bytes);
}

} // namespace common
