/*
 * Holds ordered source and translation pairs read as sequential items. A text is looked up by
 * exact match first, then through sources whose %N placeholders match the varying parts. A message
 * is tried whole, then line by line, then sentence by sentence.
 */
#include "settings/language.h"

#include "common/paths.h"
#include "common/sequentialinput.h"
#include "common/textfile.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace settings {

Language Language::fromText(const QString &text)
{
    // At most 2 × kMaxPairs items are read, so the pairs never exceed kMaxPairs.
    const QStringList items = common::readSequentialItems(text, 2 * qsizetype(kMaxPairs));
    Language language;
    const qsizetype pairs = std::min<qsizetype>(items.size() / 2, kMaxPairs);
    language.m_pairs.reserve(pairs);
    for (qsizetype i = 0; i < pairs; ++i)
        language.m_pairs.emplace_back(items[2 * i], items[2 * i + 1]);
    return language;
}

Language Language::fromFile(const QString &path)
{
    const std::optional<QString> text = common::readTextFile(path);
    return text ? fromText(*text) : Language();
}

QString Language::translateText(const QString &text) const
{
    // A pair with an empty translation is passed over, so a later pair with the same source can
    // still translate it.
    for (const auto &[source, translation] : m_pairs) {
        if (source == text && !translation.isEmpty())
            return translation;
    }
    return text;
}

namespace {

// Splits the text at the matches of a pattern, translating each piece and
// keeping what lay between them.
template <typename Translate>
QString piecewise(const QString &text, const QRegularExpression &between, Translate translate)
{
    QString result;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = between.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch gap = it.next();
        // The separators are kept exactly as they were: "a\nb" gives translate("a") + "\n" +
        // translate("b"). Text with no separator is translated as one piece.
        result += translate(text.mid(from, gap.capturedStart() - from)) + gap.captured();
        from = gap.capturedEnd();
    }
    return result + translate(text.mid(from));
}

} // namespace

std::optional<QString> Language::translatePiece(const QString &piece) const
{
    if (translates(piece))
        return translateText(piece);
    // Only single-digit placeholders, %0 to %9, are recognised.
    static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
    for (const auto &[source, translation] : m_pairs) {
        if (translation.isEmpty() || !source.contains(u'%'))
            continue;
        // the source as a pattern: its own text exactly, each %N any text
        QString pattern;
        qsizetype at = 0;
        std::vector<int> order;
        QRegularExpressionMatchIterator holes = placeholder.globalMatch(source);
        while (holes.hasNext()) {
            const QRegularExpressionMatch hole = holes.next();
            // Each placeholder becomes a lazy group that must take at least one character. For
            // example, "%1 already exists." becomes an escaped pattern with one group, so the
            // piece "Ideas already exists." captures "Ideas".
            pattern += QRegularExpression::escape(source.mid(at, hole.capturedStart() - at)) + QStringLiteral("(.+?)");
            // The numbers are kept in the order they appear, so a source such as "%2 of %1" sends
            // each capture to the right placeholder.
            order.push_back(hole.captured(1).toInt());
            at = hole.capturedEnd();
        }
        if (order.empty())
            continue;
        pattern += QRegularExpression::escape(source.mid(at));
        // The anchored pattern must match the whole piece, not just a part of it.
        const QRegularExpressionMatch match = QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(piece);
        if (!match.hasMatch())
            continue;
        // the parts put in are words of the program's own ("ideas") as often
        // as names, and are translated when the file has them
        QString out = translation;
        for (size_t i = 0; i < order.size(); ++i)
            out.replace(QStringLiteral("%") + QString::number(order[i]), translateText(match.captured(int(i) + 1)));
        return out;
    }
    return std::nullopt;
}

QString Language::translateMessage(const QString &text) const
{
    // With no pairs, no lookup or splitting is done.
    if (m_pairs.empty())
        return text;
    if (translates(text))
        return translateText(text);
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    static const QRegularExpression sentenceEnd(QStringLiteral("(?<=[.?!]) +"));
    return piecewise(text, lineBreak, [&](const QString &line) {
        // Blank lines are returned unchanged.
        if (line.trimmed().isEmpty())
            return line;
        if (const std::optional<QString> whole = translatePiece(line))
            return *whole;
        // The lookbehind leaves the punctuation in the sentence and makes only the spaces after it
        // the separator, so piecewise puts those spaces back.
        return piecewise(line, sentenceEnd,
                         [&](const QString &sentence) { return translatePiece(sentence).value_or(sentence); });
    });
}

bool Language::translates(const QString &text) const
{
    return std::any_of(m_pairs.begin(), m_pairs.end(), [&](const auto &pair) {
        return pair.first == text && !pair.second.isEmpty();
    });
}

QString Language::code() const
{
    // The code must be 2 to 8 letters or underscores and not "en". "fr" gives "fr", while "fr-FR"
    // or an untranslated "en" gives empty.
    const QString code = translateText(QStringLiteral("en"));
    const bool plain = code.size() >= 2 && code.size() <= 8 &&
                       std::all_of(code.begin(), code.end(), [](QChar c) { return c.isLetter() || c == u'_'; });
    return plain && code != QStringLiteral("en") ? code : QString();
}

QStringList Language::translatedSources() const
{
    QStringList sources;
    for (const auto &[source, translation] : m_pairs) {
        // translateText is used so that only the first pair that applies counts, and a source that
        // maps to itself is left out. removeDuplicates removes sources that appear in several
        // pairs.
        if (!translation.isEmpty() && translateText(source) != source)
            sources.append(source);
    }
    sources.removeDuplicates();
    return sources;
}

QString languageFilePath(const QString &programFolder)
{
    return common::joinPath(programFolder, QStringLiteral("lang.txt"));
}

} // namespace settings
