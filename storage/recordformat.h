#pragma once

#include "common/colour.h"
#include "common/textsizes.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <algorithm>
#include <optional>

namespace storage {

using common::Colour;

// The least and most of a number in a record.
template <typename T>
struct Bounds {
    T least;
    T most;

    constexpr bool holds(T value) const { return value >= least && value <= most; }
    constexpr T clamp(T value) const { return std::clamp(value, least, most); }
};

// What the program itself ever writes into each field of a record, and so
// all that the reader takes from one, in the local data folder and a shared
// one alike: a font or a picture larger than any the program makes would
// give a box larger than the page, which can be neither dragged nor binned.
struct FieldBounds {
    // The idea's text box holds no more.
    qsizetype textChars;
    qsizetype notesChars;
    // Owners, font names, arrow states.
    qsizetype nameChars;
    qsizetype pathChars;
    // An idea box's width and height in pixels: wider than any classroom
    // screen, where a typed text is never wider than half the window.
    Bounds<float> boxSide;
    // An idea's centre as a fraction of the page: on the page, where the
    // pupil can reach it.
    Bounds<float> position;
    // Pictures are made 48 pixels high at most (drawn ones 48 by 48, clipart
    // 48 high or narrowed to its idea), and never wider than their box.
    Bounds<int> pictureWidth;
    Bounds<int> pictureHeight;
    // The sizes the size list offers. A record's 0 (or nothing) is no size:
    // the idea takes the default one.
    Bounds<int> fontSize;
    // 24-bit blue-green-red; anything else is no colour of ours.
    Bounds<Colour> colour;
};

inline constexpr FieldBounds kFieldBounds{
    .textChars = 32767,
    .notesChars = 65535,
    .nameChars = 255,
    .pathChars = 4096,
    .boxSide = {0, 4096},
    .position = {0, 1},
    .pictureWidth = {0, 4096},
    .pictureHeight = {0, 48},
    .fontSize = {common::kFontSizes.front(), common::kFontSizes.back()},
    .colour = {0, 0xFFFFFF},
};

// The longest number a record holds as the writers put it: a float in its
// shortest form ("-3.402823e+38"), a colour, "False".
inline constexpr qint64 kMostNumberChars = 16;

// The longest idea record the program can write: its 17 values quoted, each
// on a line of its own (4 bytes more), the texts and names at their most,
// each character in UTF-8 (at most 3 bytes for one UTF-16 unit: a pair of
// surrogates takes 4 for two), and 11 numbers and flags. A link record (two
// names, a colour, an arrow state, an owner) is far shorter.
inline constexpr qint64 kLongestIdeaRecord =
    17 * 4 +
    3 * (kFieldBounds.textChars + kFieldBounds.notesChars + 2 * kFieldBounds.nameChars + 2 * kFieldBounds.pathChars) +
    11 * kMostNumberChars;

// A record read from the working folder may come from any copy of the
// program, or from anybody else who can reach a shared folder. A file
// larger than the longest record with a margin of 5 KB (for the blanks and
// line ends of older copies), some 320 KB in all, is no record and is not
// read.
inline constexpr qint64 kMostRecordBytes = kLongestIdeaRecord + 5 * 1024;

// The largest picture an idea shows: pictures are decoded no larger.
inline constexpr QSize kIdeaPictureBounds{kFieldBounds.pictureWidth.most, kFieldBounds.pictureHeight.most};

inline bool isColour(Colour c)
{
    return kFieldBounds.colour.holds(c);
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
// being written, and is read again later. Every value is kept within
// kFieldBounds: control characters in the text and owner become blanks (the
// notes keep their line breaks and tabs); the text, notes and owner are cut
// at their most; a font name or path that is too long or holds a control
// character or a double quote is dropped, since a shortened path would name
// another file;
// numbers are clamped into their bounds, except that a font size below 1 is
// none (0) and a colour out of range reads as -1.
std::optional<IdeaRecord> readIdeaRecord(const QByteArray &bytes);
// A short link record is read as far as it goes; every value that is
// missing takes the last value read before it. The colour and owner are
// kept within reason as for ideas; an arrow state that is not a number from
// 0 to 2 becomes "1" (an arrow at end 1, as any other number means), or "0"
// when it reads as 0. The ends are left for the caller to judge.
LinkRecord readLinkRecord(const QByteArray &bytes);

} // namespace storage
