#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace settings {

// The drop-down lists of the teacher options whose entries stand for
// numbers in the settings: what each entry shows and what it stores.
enum class NumberList {
    LinkDistance, // pixels; the setting holds the square (150 <-> 22500)
    SwapDistance, // pixels squared as above; "never" <-> -1
    MaxIdeas,
    AutoLinkLimit, // "never" <-> 250
    FontSize,
    Transparency, // "no" <-> 0, "yes (15%)" <-> 15
};

struct OptionEntry {
    QString text;
    qint32 value = 0;

    bool operator==(const OptionEntry &) const = default;
};

// The list's own entries, in the order they are offered.
QList<OptionEntry> listEntries(NumberList list);

// The text the list shows for a setting value: the entry's text, or for a
// value that is no entry the same kind of text (the square root of a
// squared distance, "yes (12%)" for a transparency of 12).
QString entryText(NumberList list, qint32 value);

// The setting value an entry stands for; nothing for text that is no entry.
std::optional<qint32> entryValue(NumberList list, const QString &text);

// The list's entries as the dialog offers them for a setting value: a value
// that is none of them comes last as an entry of its own, so that choosing
// nothing else keeps it.
QList<OptionEntry> entriesShowing(NumberList list, qint32 value);

// The same for the lists of texts: a text that is none of the choices comes
// last. Empty text adds nothing (the list then shows nothing).
QStringList choicesShowing(const QStringList &choices, const QString &text);

// "always", "selectable (on)", "selectable (off)", "never".
QStringList arrowHeadChoices();
// "right", "bottom".
QStringList textWindowPositions();

} // namespace settings
