#include "storage/recordformat.h"

#include "common/numbers.h"
#include "common/pathtokens.h"
#include "common/sequentialinput.h"
#include "common/textfile.h"

#include <QStringList>

#include <algorithm>
#include <cfloat>
#include <cmath>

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

// Beyond a float's range a number is taken as the largest float of its sign.
float single(const QString &text)
{
    const double value = common::numberAtStart(text);
    if (std::isnan(value))
        return 0;
    return static_cast<float>(std::clamp(value, double(-FLT_MAX), double(FLT_MAX)));
}

// Clamped while still a double, so that no size is ever out of an int's range.
int wholeWithin(const QString &text, Bounds<int> bounds)
{
    const double value = common::roundHalfEven(common::numberAtStart(text));
    return static_cast<int>(std::clamp(value, double(bounds.least), double(bounds.most)));
}

// Below 1 is no size, which gives the default one.
int fontSize(const QString &text)
{
    return common::roundHalfEven(common::numberAtStart(text)) < 1 ? 0 : wholeWithin(text, kFieldBounds.fontSize);
}

Colour colour(const QString &text)
{
    const Colour c = common::wholeNumber32(text).value_or(-1);
    return isColour(c) ? c : -1;
}

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

bool hasControl(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isControl);
}

// At most `most` characters, never ending in half a surrogate pair.
QString cut(QString text, qsizetype most)
{
    if (text.size() > most) {
        text.truncate(most);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

// Control characters become blanks; a text of several lines keeps its
// line breaks and tabs.
QString printable(QString text, qsizetype most, bool lines)
{
    text = cut(std::move(text), most);
    for (QChar &c : text) {
        if (isControl(c) && !(lines && (c == u'\r' || c == u'\n' || c == u'\t')))
            c = u' ';
    }
    return text;
}

// A name or path is taken whole or not at all. One holding a double quote
// is not taken either: the quote would end its value when the record is
// written again, and the shorter name read back would name another file.
QString wholeOrNothing(const QString &text, qsizetype most)
{
    return text.size() <= most && !hasControl(text) && !text.contains(u'"') ? text : QString();
}

QString arrowState(const QString &text)
{
    const double number = common::numberAtStart(text);
    if (number >= 0 && number <= 2 && text.size() <= kFieldBounds.nameChars && !hasControl(text))
        return text;
    return number == 0 ? QStringLiteral("0") : QStringLiteral("1");
}

} // namespace

bool isRecordName(QStringView name, QChar letter)
{
    if (name.size() < 2 || name.size() > 19 || name.front() != letter)
        return false;
    return std::all_of(name.begin() + 1, name.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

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
    const FieldBounds &b = kFieldBounds;
    r.text = printable(v[0], b.textChars, false);
    r.width = b.boxSide.clamp(single(v[1]));
    r.height = b.boxSide.clamp(single(v[2]));
    r.x = b.position.clamp(single(v[3]));
    r.y = b.position.clamp(single(v[4]));
    r.hasPicture = common::booleanFromText(v[5]).value_or(false);
    r.picRelFileName = wholeOrNothing(v[6], b.pathChars);
    r.picWidth = wholeWithin(v[7], b.pictureWidth);
    r.picHeight = wholeWithin(v[8], b.pictureHeight);
    r.hasBorder = common::booleanFromText(v[9]).value_or(false);
    r.backColour = colour(v[10]);
    r.fontColour = colour(v[11]);
    r.fontName = wholeOrNothing(v[12], b.nameChars);
    r.fontSize = fontSize(v[13]);
    r.notes = printable(v[14], b.notesChars, true);
    r.owner = printable(v[15], b.nameChars, false);
    r.linkedFile = wholeOrNothing(v[16], b.pathChars);
    return r;
}

LinkRecord readLinkRecord(const QByteArray &bytes)
{
    QStringList v = common::readSequentialItems(common::decodeText(bytes), kLinkValues);
    // Every value not in the file takes the last one read before it.
    while (v.size() < kLinkValues)
        v.append(v.isEmpty() ? QString() : v.last());
    return {v[0], v[1], colour(v[2]), arrowState(v[3]), printable(v[4], kFieldBounds.nameChars, false)};
}

} // namespace storage
