/*
 * Reads the hand-kept clipart list into categories and their pictures and turns it into the word
 * list. readLibrary() goes line by line, recording each fault as "line N: ..." and reading on, so
 * that one pass reports every fault. It still adds most faulted entries, and it checks each
 * category's cover only after all lines are read. wordEntries() then flattens the library into
 * word and reference pairs without repeats, sorted by word, and wordListLines() turns those pairs
 * into file lines, the count first.
 */
#include "tools/clipartlist.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace clipart {

namespace {

// Names become file names and tooltips; words are compared with what a
// pupil types, in small letters.
const QRegularExpression kName(QStringLiteral("^[a-z][a-z0-9-]*$"));
// Words may hold apostrophes and hyphens but must begin with a letter: "don't" passes and "-cat"
// does not.
const QRegularExpression kWord(QStringLiteral("^[a-z][a-z'-]*$"));

bool isSource(const QString &source)
{
    // Accepts only a relative path ending in .svg, with no ".." segment and no backslash:
    // "animals/cat.svg" passes, while "/x.svg" and "a/../b.svg" fail.
    return source.endsWith(QStringLiteral(".svg")) && !source.startsWith(u'/') &&
           !source.split(u'/').contains(QStringLiteral("..")) && !source.contains(u'\\');
}

} // namespace

ReadLibrary readLibrary(const QString &text)
{
    ReadLibrary read;
    QList<Category> &categories = read.library.categories;
    // Kept parallel to categories so that the cover check after the loop can name each category's
    // own line.
    QList<int> categoryLines;
    const auto fault = [&read](int line, const QString &what) {
        read.errors.append(QStringLiteral("line %1: %2").arg(line).arg(what));
    };
    const auto checkWords = [&](int line, const QStringList &words) {
        for (const QString &word : words) {
            if (!kWord.match(word).hasMatch())
                fault(line, QStringLiteral("\"%1\" is not a word in small letters a to z").arg(word));
        }
    };

    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        QString content = lines.at(i);
        // A # anywhere starts a comment, so no field can contain #.
        const qsizetype hash = content.indexOf(u'#');
        if (hash >= 0)
            content.truncate(hash);
        const QStringList fields = content.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        const QString &first = fields.front();
        if (first == u"category") {
            // With the wrong field count the category is not added, so the lines after it go to
            // the category before or, if there is none, are faulted.
            if (fields.size() != 3) {
                fault(line, QStringLiteral("a category needs its name and the picture that stands for it"));
                continue;
            }
            if (!kName.match(fields.at(1)).hasMatch())
                fault(line, QStringLiteral("\"%1\" cannot name a category").arg(fields.at(1)));
            // A repeated or ill-formed name is still added after its fault, so its pictures are
            // read and checked as well.
            for (const Category &c : std::as_const(categories)) {
                if (c.name == fields.at(1))
                    fault(line, QStringLiteral("the category \"%1\" is there already").arg(fields.at(1)));
            }
            categories.append({fields.at(1), fields.at(2), {}, {}});
            categoryLines.append(line);
            continue;
        }
        if (categories.isEmpty()) {
            fault(line, QStringLiteral("pictures and words belong to a category"));
            continue;
        }
        Category &category = categories.back();
        // "category" and "random" are matched in the first field before pictures, so neither can
        // name a picture.
        if (first == u"random") {
            if (fields.size() < 2)
                fault(line, QStringLiteral("random needs words"));
            checkWords(line, fields.mid(1));
            category.randomWords += fields.mid(1);
            continue;
        }
        if (fields.size() < 3) {
            fault(line, QStringLiteral("a picture needs its name, its file and at least one word"));
            continue;
        }
        Picture picture{first, fields.at(1), fields.mid(2)};
        if (!kName.match(picture.name).hasMatch())
            fault(line, QStringLiteral("\"%1\" cannot name a picture").arg(picture.name));
        if (!isSource(picture.source))
            fault(line, QStringLiteral("\"%1\" is not an .svg file inside the clipart package").arg(picture.source));
        // Names must differ only within one category; the same name in another category is
        // allowed.
        for (const Picture &p : std::as_const(category.pictures)) {
            if (p.name == picture.name)
                fault(line, QStringLiteral("\"%1\" is in \"%2\" already").arg(picture.name, category.name));
        }
        checkWords(line, picture.words);
        category.pictures.append(picture);
    }

    // A category's pictures come on the lines after it, so covers can only be checked here; a
    // category with no pictures always fails.
    for (qsizetype c = 0; c < categories.size(); ++c) {
        const Category &category = categories.at(c);
        const bool hasCover = std::any_of(category.pictures.cbegin(), category.pictures.cend(),
                                          [&](const Picture &p) { return p.name == category.cover; });
        if (!hasCover)
            fault(categoryLines.at(c), QStringLiteral("\"%1\" is no picture of \"%2\"").arg(category.cover, category.name));
    }
    return read;
}

QList<WordEntry> wordEntries(const Library &library)
{
    QList<WordEntry> entries;
    QSet<QString> seen;
    const auto add = [&](const QString &word, const QString &reference) {
        // readLibrary() splits fields on whitespace, so no newline can occur in either part and
        // the key stands for one pair; a repeat keeps only the first.
        const QString key = word + u'\n' + reference;
        if (seen.contains(key))
            return;
        seen.insert(key);
        entries.append({word, reference});
    };
    for (const Category &category : library.categories) {
        for (const Picture &picture : category.pictures) {
            for (const QString &word : picture.words)
                add(word, category.name + u'\\' + picture.name + QStringLiteral(".bmp"));
        }
    }
    // Random entries of all categories come after every picture entry, and the stable sort keeps
    // them after a word's pictures.
    for (const Category &category : library.categories) {
        for (const QString &word : category.randomWords)
            add(word, category.name + QStringLiteral("\\*.bmp"));
    }
    // Stable: a word's pictures stay in the order above.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const WordEntry &a, const WordEntry &b) { return a.word < b.word; });
    return entries;
}

QStringList wordListLines(const QList<WordEntry> &entries)
{
    // The count line comes first, then lines such as "cat,animals\cat.bmp".
    QStringList lines{QString::number(entries.size())};
    for (const WordEntry &e : entries)
        lines.append(e.word + u',' + e.reference);
    return lines;
}

} // namespace clipart
