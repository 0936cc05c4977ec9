#include "settings/language.h"

#include "common/paths.h"
#include "common/sequentialinput.h"
#include "common/textfile.h"

#include <algorithm>

namespace settings {

Language Language::fromText(const QString &text)
{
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
    for (const auto &[source, translation] : m_pairs) {
        if (source == text && !translation.isEmpty())
            return translation;
    }
    return text;
}

bool Language::translates(const QString &text) const
{
    return std::any_of(m_pairs.begin(), m_pairs.end(), [&](const auto &pair) {
        return pair.first == text && !pair.second.isEmpty();
    });
}

QString languageFilePath(const QString &programFolder)
{
    return common::joinPath(programFolder, QStringLiteral("lang.txt"));
}

} // namespace settings
