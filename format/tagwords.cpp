#include "format/tagwords.h"

#include "common/numbers.h"
#include "common/sequentialinput.h"
#include "common/textfile.h"
#include "common/words.h"

namespace format {

namespace {

// The letter a word is indexed under, 1 to 26; 0 for a word that begins
// with no small letter a to z.
int letterOf(const QString &word)
{
    if (word.isEmpty())
        return 0;
    const char16_t c = word.front().unicode();
    return c >= u'a' && c <= u'z' ? int(c - u'a') + 1 : 0;
}

} // namespace

TagWords loadTagWords(const QByteArray &bytes)
{
    TagWords words;
    // Items are read no further than the largest count allows.
    const QStringList items = common::readSequentialItems(common::decodeText(bytes), 1 + 2 * qsizetype(kMostTagWords));
    if (items.isEmpty())
        return words;
    const double announced = common::roundHalfEven(common::numberAtStart(items.front()));
    const int count = announced < 0 ? 0 : announced > kMostTagWords ? kMostTagWords : int(announced);
    for (int n = 0; n < count && 2 + 2 * qsizetype(n) < items.size(); ++n) {
        const QString &word = items.at(1 + 2 * n);
        const QString &picture = items.at(2 + 2 * n);
        if (letterOf(word) == 0)
            continue;
        words.entries.append({word, picture});
    }
    // Each letter ends with its first entry; a list out of order still
    // gives every letter a place.
    const int n = words.count();
    for (int entry = n; entry >= 1; --entry)
        words.index[std::size_t(letterOf(words.entries.at(entry).word))] = entry;
    words.index[0] = 0;
    words.index[27] = n;
    return words;
}

QStringList picturesFor(const TagWords &words, const QString &typed, const QString &currentPicture)
{
    const QString word = common::lastWord(typed).toLower();
    if (word.isEmpty())
        return {};
    const char16_t first = word.front().unicode();
    int c = first < 256 ? int(first) - 96 : 27;
    c = std::clamp(c, 0, 26);
    int from = words.index[std::size_t(c)];
    int to = words.count();
    for (int next = c + 1; next <= 27; ++next) {
        if (words.index[std::size_t(next)] != 0) {
            to = words.index[std::size_t(next)];
            break;
        }
    }
    const QString current = currentPicture.mid(4);
    QStringList offers;
    // The range ends at the next letter's first entry, which is never a
    // match for this letter; the last letter's range takes in entry N.
    for (int entry = std::max(from, 1); entry <= to && entry <= words.count(); ++entry) {
        const TagWords::Entry &e = words.entries.at(entry);
        if (e.word == word && current != e.picture)
            offers.append(e.picture);
    }
    return offers;
}

} // namespace format
