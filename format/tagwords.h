#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace format {

// The word list that pairs typed words with clipart pictures (tagwords.txt):
// a count, then that many word and picture pairs, sorted so that the words
// of each first letter stand together.
struct TagWords {
    struct Entry {
        QString word;
        QString picture;
    };
    // Entries 1 to N; entry 0 stays empty.
    QList<Entry> entries{Entry{}};
    // Position c (1 to 26, for a to z): the first entry of that letter, or
    // 0 when none; position 0 holds 0 and position 27 holds N.
    std::array<int, 28> index = {};

    int count() const { return int(entries.size()) - 1; }
};

// loadTagWords. A damaged list loads what is sound: a count beyond the
// limits is held to them, a list shorter than its count ends where it ends,
// and an entry whose word does not begin with a small letter a to z is left
// out. Never fails.
inline constexpr int kMostTagWords = 32767;
TagWords loadTagWords(const QByteArray &bytes);

// The picture references offered for the typed text, in list order: the
// entries of its last word (in small letters) that are not the idea's own
// picture already (`current` without its first four characters). The
// caller offers the first three whose files exist.
QStringList picturesFor(const TagWords &words, const QString &typed, const QString &currentPicture);

// The most offers made for one word.
inline constexpr int kMostOffers = 3;

} // namespace format
