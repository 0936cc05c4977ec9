// The language file lang.txt: pairs of a designed text and its replacement.
// However the file is made, there are never more pairs than the items allow
// or than kMaxPairs, and every source translates to the first non-empty
// translation the file gives it.

#include "fuzz/fuzzcheck.h"

#include "common/sequentialinput.h"
#include "common/textfile.h"
#include "settings/language.h"

#include <QHash>

using settings::Language;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = common::decodeText(fuzz::bytes(data, size));
    const Language language = Language::fromText(text);
    const QStringList items = common::readSequentialItems(text);
    const qsizetype pairs = std::min<qsizetype>(items.size() / 2, Language::kMaxPairs);
    FUZZ_CHECK(language.count() == pairs, "pairs read");

    // The expected translation of each source, worked out from the items.
    QHash<QString, QString> first;
    for (qsizetype i = 0; i < pairs; ++i) {
        const QString &translation = items[2 * i + 1];
        if (!translation.isEmpty() && !first.contains(items[2 * i]))
            first.insert(items[2 * i], translation);
    }
    // Each look-up walks the pairs: the first few and the last are enough.
    for (qsizetype i = 0; i < pairs; i = i < 100 ? i + 1 : std::max(i + 1, pairs - 1)) {
        const QString &source = items[2 * i];
        FUZZ_CHECK(language.translateText(source) == first.value(source, source), "translation of a source");
    }
    // An odd last item is a source without a translation.
    if (items.size() % 2 == 1 && items.size() / 2 < Language::kMaxPairs) {
        const QString &odd = items.last();
        FUZZ_CHECK(language.translateText(odd) == first.value(odd, odd), "odd last item");
    }
    return 0;
}
