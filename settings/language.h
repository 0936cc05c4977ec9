#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

namespace settings {

// The interface language: pairs of a designed text and its replacement,
// read from lang.txt beside the program.
class Language
{
public:
    static constexpr int kMaxPairs = 32767;

    // Items are taken two at a time; an odd last item has no translation
    // and is dropped.
    static Language fromText(const QString &text);
    // A missing or unreadable file gives no pairs.
    static Language fromFile(const QString &path);

    // The first pair whose source equals the text exactly and whose
    // translation is not empty gives the translation; otherwise the text.
    QString translateText(const QString &text) const;
    // A message the program put together: each of its lines (or failing
    // that each sentence) translated on its own, exactly or through a pair
    // whose source holds %1, %2 … for the parts that vary
    // ("%1 already exists." / "%1 existe déjà.").
    QString translateMessage(const QString &text) const;
    // Some pair gives the text a translation (which may be the text itself,
    // as "OK" stays "OK").
    bool translates(const QString &text) const;

    int count() const { return static_cast<int>(m_pairs.size()); }

    // The interface language's code ("fr"), given by the file's pair for
    // "en"; empty when the file names none, as the designed English does.
    QString code() const;

    // Every source text that the file gives a translation different from it.
    QStringList translatedSources() const;

private:
    std::optional<QString> translatePiece(const QString &piece) const;

    std::vector<std::pair<QString, QString>> m_pairs;
};

QString languageFilePath(const QString &programFolder);

} // namespace settings
