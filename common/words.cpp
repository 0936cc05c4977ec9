/*
 * Cuts words and file-name parts out of texts by blanks, folder separators and the last full stop.
 */
#include "common/words.h"

namespace common {

QString lastWord(const QString &text)
{
    if (text.size() < 2)
        return text;
    const qsizetype blank = text.lastIndexOf(u' ', text.size() - 2);
    return blank < 0 ? text : text.mid(blank + 1);
}

QString firstWords(const QString &text, int n)
{
    int count = 1;
    qsizetype i = 0;
    // count rises at each blank ahead: with n = 2, "big red dog" stops at the second blank and
    // gives "big red".
    while (i < text.size() && count <= n) {
        if (i + 1 < text.size() && text[i + 1] == u' ')
            ++count;
        ++i;
    }
    return text.left(i);
}

QString fileNamePart(const QString &path)
{
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(separator + 1);
}

QString baseName(const QString &path)
{
    const QString name = fileNamePart(path);
    // "a.b.c" gives "a.b"; ".x" gives an empty name.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

} // namespace common
