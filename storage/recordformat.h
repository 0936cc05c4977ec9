#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace storage {

using Colour = qint32;

// What a record read from the working folder may hold. In a shared map any
// copy of the program, or anybody else, may have written it, so a reader
// keeps every value within what a page can show.
inline constexpr qint64 kMostRecordBytes = 1024 * 1024;
// The idea's text box holds no more.
inline constexpr qsizetype kMostTextChars = 32767;
inline constexpr qsizetype kMostNotesChars = 65535;
// Owners, font names, arrow states.
inline constexpr qsizetype kMostNameChars = 255;
inline constexpr qsizetype kMostPathChars = 4096;
inline constexpr int kMostPictureSide = 2000;
inline constexpr int kBiggestFont = 200;

// A 24-bit blue-green-red colour; anything else is no colour of ours.
inline bool isColour(Colour c)
{
    return c >= 0 && c <= 0xFFFFFF;
}

// The letter ("n" for ideas, "c" for links) and 1 to 18 digits: every name
// the program ever gave (at most 9 digits) with room to spare. Nothing else
// names a record, so nothing else becomes part of a path.
bool isRecordName(QStringView name, QChar letter);

// The 17 values of an idea record, in the order they are written.
struct IdeaRecord {
    QString text;
    float width = 0;
    float height = 0;
    // The idea's centre as fractions of the page's width and height.
    float x = 0;
    float y = 0;
    bool hasPicture = false;
    QString picRelFileName;
    int picWidth = 0;
    int picHeight = 0;
    bool hasBorder = false;
    Colour backColour = 0;
    Colour fontColour = 0;
    QString fontName;
    int fontSize = 0;
    QString notes;
    QString owner;
    QString linkedFile;

    bool operator==(const IdeaRecord &) const = default;
};

// The 5 values of a link record.
struct LinkRecord {
    QString end1;
    QString end2;
    Colour colour = 0;
    QString arrowState;
    QString owner;

    bool operator==(const LinkRecord &) const = default;
};

// One quoted value a line, CR LF; the text, notes and owner have their
// double quotes turned into apostrophes.
QByteArray ideaRecordBytes(const IdeaRecord &record);
QByteArray linkRecordBytes(const LinkRecord &record);

// Nothing when the record holds fewer than its 17 values: it is still
// being written, and is read again later. Values are kept within reason:
// control characters in the text and owner become blanks (the notes keep
// their line breaks and tabs); the text, notes and owner are cut at their
// most; a font name or path that is too long or holds a control character
// or a double quote is dropped, since a shortened path would name another
// file; numbers stay finite, picture sides within 0 to kMostPictureSide and
// font sizes within 0 (none) to kBiggestFont; a colour number out of range
// reads as -1.
std::optional<IdeaRecord> readIdeaRecord(const QByteArray &bytes);
// A short link record is read as far as it goes; every value that is
// missing takes the last value read before it. The colour and owner are
// kept within reason as for ideas; an arrow state that is not a number from
// 0 to 2 becomes "1" (an arrow at end 1, as any other number means), or "0"
// when it reads as 0. The ends are left for the caller to judge.
LinkRecord readLinkRecord(const QByteArray &bytes);

} // namespace storage
