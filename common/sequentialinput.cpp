/*
 * Walks the text once with a single index and appends an item at each stop. afterComma records
 * that the last separator was a comma, and that is what turns an empty place into an empty item.
 */
#include "common/sequentialinput.h"

namespace common {
namespace {

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Steps over one line end (CR LF, LF or CR) at i.
qsizetype skipLineEnd(const QString &text, qsizetype i)
{
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        return i + 2;
    return i + 1;
}

} // namespace

QStringList readSequentialItems(const QString &text, qsizetype maxItems)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool afterComma = false;
    // With maxItems at -1 the size never equals it, so there is no limit.
    while (i < n && items.size() != maxItems) {
        while (i < n && isBlank(text[i]))
            ++i;
        // A line end right after a comma is not skipped: it ends an empty item, so "a,\nb" gives
        // a, an empty item, and b.
        if (i < n && isLineEnd(text[i]) && !afterComma) {
            i = skipLineEnd(text, i);
            continue;
        }
        if (i >= n) {
            // A comma at the very end of the text still adds a final empty item.
            if (afterComma && items.size() != maxItems)
                items.append(QString());
            break;
        }

        if (text[i] == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            // An unclosed quote takes the rest of the text.
            const qsizetype end = close < 0 ? n : close;
            items.append(text.sliced(i + 1, end - i - 1));
            i = close < 0 ? n : close + 1;
            while (i < n && text[i] != u',' && !isLineEnd(text[i]))
                ++i;
        } else {
            qsizetype end = i;
            while (end < n && text[end] != u',' && !isLineEnd(text[end]))
                ++end;
            qsizetype last = end;
            while (last > i && isBlank(text[last - 1]))
                --last;
            items.append(text.sliced(i, last - i));
            i = end;
        }

        afterComma = i < n && text[i] == u',';
        if (afterComma)
            ++i;
        else if (i < n)
            i = skipLineEnd(text, i);
    }
    return items;
}

} // namespace common
