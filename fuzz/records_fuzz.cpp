// Idea and link records as another copy, or anybody, may have left them in
// a shared folder: every value read stays within the bounds recordformat.h
// documents, a record read, written and read again is the same record, and
// one whose texts run past their bounds is cut at them.

#include "fuzz/fuzzcheck.h"

#include "common/numbers.h"
#include "common/pathtokens.h"
#include "common/paths.h"
#include "storage/recordformat.h"

#include <algorithm>
#include <cmath>

using namespace storage;

namespace {

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u < 0xA0);
}

bool noControls(const QString &text)
{
    return std::none_of(text.begin(), text.end(), isControl);
}

bool onlyLineControls(const QString &text)
{
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return isControl(c) && c != u'\r' && c != u'\n' && c != u'\t'; });
}

// A line of text the reader passes on: within its length, no control
// characters it does not allow, and never half a surrogate pair.
bool withinText(const QString &text, qsizetype most, bool lines)
{
    return text.size() <= most && (lines ? onlyLineControls(text) : noControls(text)) && text.isValidUtf16();
}

bool withinColour(Colour c)
{
    return c == -1 || isColour(c);
}

void checkBounds(const IdeaRecord &r)
{
    const FieldBounds &b = kFieldBounds;
    FUZZ_CHECK(withinText(r.text, b.textChars, false), "idea text");
    FUZZ_CHECK(withinText(r.notes, b.notesChars, true), "notes");
    FUZZ_CHECK(withinText(r.owner, b.nameChars, false), "owner");
    FUZZ_CHECK(withinText(r.fontName, b.nameChars, false), "font name");
    FUZZ_CHECK(withinText(r.picRelFileName, b.pathChars, false), "picture path");
    FUZZ_CHECK(withinText(r.linkedFile, b.pathChars, false), "linked file");
    FUZZ_CHECK(b.boxSide.holds(r.width) && b.boxSide.holds(r.height), "box size");
    FUZZ_CHECK(b.position.holds(r.x) && b.position.holds(r.y), "position on the page");
    FUZZ_CHECK(b.pictureWidth.holds(r.picWidth), "picture width");
    FUZZ_CHECK(b.pictureHeight.holds(r.picHeight), "picture height");
    FUZZ_CHECK(r.fontSize == 0 || b.fontSize.holds(r.fontSize), "font size");
    FUZZ_CHECK(withinColour(r.backColour) && withinColour(r.fontColour), "idea colours");
}

void checkBounds(const LinkRecord &r)
{
    FUZZ_CHECK(withinColour(r.colour), "link colour");
    FUZZ_CHECK(withinText(r.owner, kFieldBounds.nameChars, false), "link owner");
    FUZZ_CHECK(withinText(r.arrowState, kFieldBounds.nameChars, false), "arrow state");
    const double arrow = common::numberAtStart(r.arrowState);
    FUZZ_CHECK(arrow >= 0 && arrow <= 2, "arrow state number");
    // The callers take an end as a file name once it passes isRecordName.
    for (const QString &end : {r.end1, r.end2}) {
        if (isRecordName(end, u'n'))
            FUZZ_CHECK(common::isBareFileName(end) && !end.contains(u'.'), "record name");
    }
}

// Numbers are written with 7 significant digits.
bool closeEnough(float a, float b)
{
    return std::fabs(double(a) - double(b)) <= 1e-6 * std::max(std::fabs(double(a)), std::fabs(double(b))) + 1e-38;
}

void checkSameIdea(const IdeaRecord &first, const IdeaRecord &again)
{
    // The writer turns double quotes into apostrophes in these three.
    FUZZ_CHECK(again.text == common::quotesToApostrophes(first.text), "text written and read back");
    FUZZ_CHECK(again.notes == common::quotesToApostrophes(first.notes), "notes written and read back");
    FUZZ_CHECK(again.owner == common::quotesToApostrophes(first.owner), "owner written and read back");
    FUZZ_CHECK(again.picRelFileName == first.picRelFileName, "picture path written and read back");
    FUZZ_CHECK(again.linkedFile == first.linkedFile, "linked file written and read back");
    FUZZ_CHECK(again.fontName == first.fontName, "font name written and read back");
    FUZZ_CHECK(closeEnough(again.width, first.width) && closeEnough(again.height, first.height),
               "box size written and read back");
    FUZZ_CHECK(closeEnough(again.x, first.x) && closeEnough(again.y, first.y), "position written and read back");
    FUZZ_CHECK(again.hasPicture == first.hasPicture && again.hasBorder == first.hasBorder,
               "flags written and read back");
    FUZZ_CHECK(again.picWidth == first.picWidth && again.picHeight == first.picHeight,
               "picture size written and read back");
    FUZZ_CHECK(again.backColour == first.backColour && again.fontColour == first.fontColour,
               "colours written and read back");
    FUZZ_CHECK(again.fontSize == first.fontSize, "font size written and read back");
}

// A value as long as another program may write it: the input's own value
// after enough filler that one of its characters is the last within the
// bound and the rest lie beyond it. That character is the first half of
// its first surrogate pair, where cutting is most delicate, or else one
// the input chooses.
QString overLong(const QString &value, qsizetype most, qsizetype choice)
{
    if (value.isEmpty())
        return value;
    const auto pair = std::find_if(value.begin(), value.end(), [](QChar c) { return c.isHighSurrogate(); });
    const qsizetype at = pair != value.end() ? pair - value.begin() : choice % value.size();
    return QString(most - 1 - at, u'x') + value;
}

// Over-long values come back cut at their bounds, never inside a surrogate
// pair, and otherwise as written.
void checkCut(const IdeaRecord &r, qsizetype choice)
{
    IdeaRecord longer = r;
    longer.text = overLong(r.text, kFieldBounds.textChars, choice);
    longer.notes = overLong(r.notes, kFieldBounds.notesChars, choice);
    longer.owner = overLong(r.owner, kFieldBounds.nameChars, choice);
    const std::optional<IdeaRecord> back = readIdeaRecord(ideaRecordBytes(longer));
    FUZZ_CHECK(back.has_value(), "a record with long values reads");
    checkBounds(*back);
    const auto cutFrom = [](const QString &read, const QString &written, qsizetype most) {
        const QString sent = common::quotesToApostrophes(written);
        const bool whole = read.size() == std::min(sent.size(), most);
        const bool shortOfAPair = read.size() == most - 1 && sent.size() > most && sent[most - 1].isHighSurrogate();
        return sent.startsWith(read) && (whole || shortOfAPair);
    };
    FUZZ_CHECK(cutFrom(back->text, longer.text, kFieldBounds.textChars), "a long text cut at its bound");
    FUZZ_CHECK(cutFrom(back->notes, longer.notes, kFieldBounds.notesChars), "long notes cut at their bound");
    FUZZ_CHECK(cutFrom(back->owner, longer.owner, kFieldBounds.nameChars), "a long owner cut at its bound");
}

void checkSameLink(const LinkRecord &first, const LinkRecord &again)
{
    // An end that does not name an idea is refused by the caller, however it reads.
    for (const auto &[a, b] : {std::pair{first.end1, again.end1}, std::pair{first.end2, again.end2}}) {
        if (isRecordName(a, u'n'))
            FUZZ_CHECK(a == b, "link end written and read back");
    }
    FUZZ_CHECK(again.colour == first.colour, "link colour written and read back");
    FUZZ_CHECK(common::numberAtStart(again.arrowState) == common::numberAtStart(first.arrowState),
               "arrow state written and read back");
    FUZZ_CHECK(again.owner == common::quotesToApostrophes(first.owner), "link owner written and read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);

    if (const std::optional<IdeaRecord> idea = readIdeaRecord(bytes)) {
        checkBounds(*idea);
        const std::optional<IdeaRecord> again = readIdeaRecord(ideaRecordBytes(*idea));
        FUZZ_CHECK(again.has_value(), "a written idea record reads");
        checkBounds(*again);
        checkSameIdea(*idea, *again);
        // A hundred thousand characters a time, which would slow every run
        // down tenfold: for one input in eight.
        if (size % 8 == 0)
            checkCut(*idea, qsizetype(size / 8));
    }

    const LinkRecord link = readLinkRecord(bytes);
    checkBounds(link);
    const LinkRecord again = readLinkRecord(linkRecordBytes(link));
    checkBounds(again);
    checkSameLink(link, again);
    return 0;
}
