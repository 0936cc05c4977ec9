// Words and file names cut out of texts and word lists: each piece is a
// piece of the text it came from, cut where the contract says.

#include "fuzz/fuzzcheck.h"

#include "common/textfile.h"
#include "common/words.h"

#include <algorithm>

namespace {

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

void checkLastWord(const QString &text)
{
    const QString word = common::lastWord(text);
    FUZZ_CHECK(text.endsWith(word), "the last word ends the text");
    // No blank in the word but perhaps in its last place, and a blank or
    // the text's start before it.
    FUZZ_CHECK(!word.chopped(std::min<qsizetype>(1, word.size())).contains(u' '), "one word");
    FUZZ_CHECK(word.size() == text.size() || text[text.size() - word.size() - 1] == u' ', "cut at a blank");
}

void checkFirstWords(const QString &text, int n)
{
    const QString words = common::firstWords(text, n);
    FUZZ_CHECK(text.startsWith(words), "the first words start the text");
    // Every blank after the first character starts a new word.
    const qsizetype blanks = words.size() > 1 ? words.mid(1).count(u' ') : 0;
    if (words.size() < text.size()) {
        FUZZ_CHECK(n <= 0 ? words.isEmpty() : text[words.size()] == u' ', "cut before a blank");
        FUZZ_CHECK(n <= 0 || blanks == n - 1, "n words");
    } else {
        FUZZ_CHECK(n > 0 || text.isEmpty(), "no words for n of 0");
        FUZZ_CHECK(blanks <= std::max(n - 1, 0), "at most n words");
    }
}

void checkFileName(const QString &path)
{
    const QString name = common::fileNamePart(path);
    FUZZ_CHECK(path.endsWith(name), "the name ends the path");
    FUZZ_CHECK(std::none_of(name.begin(), name.end(), isSeparator), "a name holds no separator");
    FUZZ_CHECK(name.size() == path.size() || isSeparator(path[path.size() - name.size() - 1]), "cut at a separator");

    const QString base = common::baseName(path);
    FUZZ_CHECK(name.startsWith(base), "the base name starts the name");
    if (base.size() < name.size())
        FUZZ_CHECK(name[base.size()] == u'.' && !name.mid(base.size() + 1).contains(u'.'), "cut at the last full stop");
    else
        FUZZ_CHECK(!name.contains(u'.'), "a name without an extension is its own base");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int n = data[0] % 12;
    const QStringList lines = common::splitLines(common::decodeText(fuzz::bytes(data + 1, size - 1)));
    for (const QString &line : lines) {
        checkLastWord(line);
        checkFirstWords(line, n);
        checkFileName(line);
    }
    return 0;
}
