#include "storage/recordformat.h"

#include "common/numbers.h"
#include "common/pathtokens.h"
#include "common/sequentialinput.h"
#include "common/textfile.h"

#include <QStringList>

namespace storage {
namespace {

constexpr int kIdeaValues = 17;
constexpr int kLinkValues = 5;

QByteArray quotedLines(const QStringList &values)
{
    QByteArray bytes;
    for (const QString &value : values) {
        bytes += '"';
        bytes += value.toUtf8();
        bytes += "\"\r\n";
    }
    return bytes;
}

float single(const QString &text)
{
    return static_cast<float>(common::numberAtStart(text));
}

int whole(const QString &text)
{
    return common::wholeNumber32(text).value_or(0);
}

} // namespace

QByteArray ideaRecordBytes(const IdeaRecord &r)
{
    return quotedLines({common::quotesToApostrophes(r.text),
                        common::formatSingle(r.width),
                        common::formatSingle(r.height),
                        common::formatSingle(r.x),
                        common::formatSingle(r.y),
                        common::booleanText(r.hasPicture),
                        r.picRelFileName,
                        QString::number(r.picWidth),
                        QString::number(r.picHeight),
                        common::booleanText(r.hasBorder),
                        QString::number(r.backColour),
                        QString::number(r.fontColour),
                        r.fontName,
                        QString::number(r.fontSize),
                        common::quotesToApostrophes(r.notes),
                        common::quotesToApostrophes(r.owner),
                        r.linkedFile});
}

QByteArray linkRecordBytes(const LinkRecord &r)
{
    return quotedLines({r.end1, r.end2, QString::number(r.colour), r.arrowState, common::quotesToApostrophes(r.owner)});
}

std::optional<IdeaRecord> readIdeaRecord(const QByteArray &bytes)
{
    // A record cut short by a copy still writing it lacks the closing quote
    // of its last value.
    const QString text = common::decodeText(bytes);
    if (!QStringView(text).trimmed().endsWith(u'"'))
        return std::nullopt;
    const QStringList v = common::readSequentialItems(text, kIdeaValues);
    if (v.size() < kIdeaValues)
        return std::nullopt;
    IdeaRecord r;
    r.text = v[0];
    r.width = single(v[1]);
    r.height = single(v[2]);
    r.x = single(v[3]);
    r.y = single(v[4]);
    r.hasPicture = common::booleanFromText(v[5]).value_or(false);
    r.picRelFileName = v[6];
    r.picWidth = whole(v[7]);
    r.picHeight = whole(v[8]);
    r.hasBorder = common::booleanFromText(v[9]).value_or(false);
    r.backColour = whole(v[10]);
    r.fontColour = whole(v[11]);
    r.fontName = v[12];
    r.fontSize = whole(v[13]);
    r.notes = v[14];
    r.owner = v[15];
    r.linkedFile = v[16];
    return r;
}

LinkRecord readLinkRecord(const QByteArray &bytes)
{
    QStringList v = common::readSequentialItems(common::decodeText(bytes), kLinkValues);
    // Every value not in the file takes the last one read before it.
    while (v.size() < kLinkValues)
        v.append(v.isEmpty() ? QString() : v.last());
    return {v[0], v[1], whole(v[2]), v[3], v[4]};
}

} // namespace storage
