/*
 * Builds the entries of each numeric drop-down list and maps between setting values and their
 * texts. Distances are stored squared, and "never" stands for a sentinel value. A value that is in
 * no list is still given text, and entriesShowing adds it as an extra entry.
 */
#include "settings/optionlists.h"

#include <cmath>

namespace settings {
namespace {

// These are the sentinel values that the "never" entries store.
constexpr qint32 kNeverSwap = -1;
constexpr qint32 kNeverStopAutoLinks = 250;

QString neverText()
{
    return QStringLiteral("never");
}

QList<OptionEntry> plainNumbers(std::initializer_list<qint32> numbers)
{
    QList<OptionEntry> entries;
    for (qint32 n : numbers)
        entries.append({QString::number(n), n});
    return entries;
}

QList<OptionEntry> squaredDistances(std::initializer_list<qint32> pixels)
{
    QList<OptionEntry> entries;
    // Each distance is stored as its square: the entry "150" stores 22500.
    for (qint32 n : pixels)
        entries.append({QString::number(n), n * n});
    return entries;
}

// A squared distance as pixels: whole when it is a square, else the root to
// a few decimals, so the teacher sees roughly how far it reaches.
QString squareRootText(qint32 value)
{
    // A negative value has no square root and is shown as the plain number.
    if (value < 0)
        return QString::number(value);
    const double root = std::sqrt(double(value));
    // Six significant digits: 22500 gives "150", and 22501 gives "150.003".
    return QString::number(root, 'g', 6);
}

} // namespace

QList<OptionEntry> listEntries(NumberList list)
{
    switch (list) {
    case NumberList::LinkDistance:
        return squaredDistances({50, 75, 100, 150, 200, 250, 300});
    case NumberList::SwapDistance: {
        QList<OptionEntry> entries = squaredDistances({10, 20, 40, 60, 80, 100});
        entries.append({neverText(), kNeverSwap});
        return entries;
    }
    case NumberList::MaxIdeas:
        return plainNumbers({50, 100, 150, 200, 250});
    case NumberList::AutoLinkLimit: {
        QList<OptionEntry> entries = plainNumbers({20, 30, 40, 50, 100});
        entries.append({neverText(), kNeverStopAutoLinks});
        return entries;
    }
    case NumberList::FontSize:
        return plainNumbers({8, 10, 12, 14, 18, 24, 28});
    case NumberList::Transparency: {
        // "no" stores 0, and each "yes (n%)" stores n.
        QList<OptionEntry> entries{{QStringLiteral("no"), 0}};
        for (qint32 n : {10, 15, 20, 25, 30})
            entries.append({QStringLiteral("yes (%1%)").arg(n), n});
        return entries;
    }
    }
    // Reached only for a value outside the enumerators, which gives no entries.
    return {};
}

QString entryText(NumberList list, qint32 value)
{
    // The list's own entries are checked first, so -1 in SwapDistance shows "never" and is never
    // given a root.
    for (const OptionEntry &entry : listEntries(list)) {
        if (entry.value == value)
            return entry.text;
    }
    switch (list) {
    case NumberList::LinkDistance:
    case NumberList::SwapDistance:
        return squareRootText(value);
    case NumberList::Transparency:
        // A non-positive transparency that is not 0 falls through to the plain number, so -5 gives
        // "-5".
        if (value > 0)
            return QStringLiteral("yes (%1%)").arg(value);
        break;
    case NumberList::MaxIdeas:
    case NumberList::AutoLinkLimit:
    case NumberList::FontSize:
        break;
    }
    return QString::number(value);
}

std::optional<qint32> entryValue(NumberList list, const QString &text)
{
    for (const OptionEntry &entry : listEntries(list)) {
        // Only exact entry texts match: "150" gives 22500, but a text made for an unlisted value,
        // such as "150.003", gives nothing.
        if (entry.text == text)
            return entry.value;
    }
    return std::nullopt;
}

QList<OptionEntry> entriesShowing(NumberList list, qint32 value)
{
    QList<OptionEntry> entries = listEntries(list);
    for (const OptionEntry &entry : entries) {
        if (entry.value == value)
            return entries;
    }
    // Example: LinkDistance 12100 is no entry, so "110" is added last and stores 12100.
    entries.append({entryText(list, value), value});
    return entries;
}

QStringList choicesShowing(const QStringList &choices, const QString &text)
{
    QStringList shown = choices;
    // A text already among the choices is not added a second time.
    if (!text.isEmpty() && !shown.contains(text))
        shown.append(text);
    return shown;
}

QStringList arrowHeadChoices()
{
    return {QStringLiteral("always"), QStringLiteral("selectable (on)"), QStringLiteral("selectable (off)"),
            QStringLiteral("never")};
}

QStringList textWindowPositions()
{
    return {QStringLiteral("right"), QStringLiteral("bottom")};
}

} // namespace settings
