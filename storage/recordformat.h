#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace storage {

using Colour = qint32;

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
// being written, and is read again later.
std::optional<IdeaRecord> readIdeaRecord(const QByteArray &bytes);
// A short link record is read as far as it goes; every value that is
// missing takes the last value read before it.
LinkRecord readLinkRecord(const QByteArray &bytes);

} // namespace storage
