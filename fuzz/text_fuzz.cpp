// Text decoding, lines and quoted sequential items, which every text file
// of ours goes through. Decoding loses nothing but byte order marks at the
// start (UTF-8 is read as it is, or one Windows-1252 character a byte);
// lines and items written the way our writers write them read back the
// same; a limit on the items read gives a prefix of all the items.

#include "fuzz/fuzzcheck.h"

#include "common/sequentialinput.h"
#include "common/textfile.h"

#include <QBuffer>

#include <algorithm>

namespace {

// Byte order marks at the start are no part of the text, however many.
QByteArray withoutMarks(QByteArray bytes)
{
    while (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return bytes;
}

QString withoutMarks(QString text)
{
    while (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString quotedItems(const QStringList &items, QStringView separator)
{
    QString text;
    for (const QString &item : items) {
        text += u'"' + item + u'"';
        text += separator;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString text = common::decodeText(bytes);
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    FUZZ_CHECK(text.isValidUtf16(), "decoded text is whole characters");
    FUZZ_CHECK(withoutMarks(text.toUtf8()) == withoutMarks(body) || text.size() == body.size(),
               "UTF-8 as it is, or a character a byte");
    // Written with or without a mark, the text comes back, but for marks at
    // its own start (from a file that began with several).
    for (const QByteArray &written : {text.toUtf8(), "\xEF\xBB\xBF" + text.toUtf8()}) {
        FUZZ_CHECK(withoutMarks(common::decodeText(written)) == withoutMarks(text),
                   "decoded text written and read back");
    }

    const QStringList lines = common::splitLines(text);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'), "a line holds no line end");
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    FUZZ_CHECK(common::writeTextLines(file, lines), "lines written");
    const QString written = common::decodeText(file.data());
    FUZZ_CHECK(common::splitLines(written) == lines || text.startsWith(QChar(0xFEFF)), "lines written and read back");

    const QStringList items = common::readSequentialItems(text);
    const qsizetype most = size > 0 ? data[0] % 16 : 0;
    FUZZ_CHECK(common::readSequentialItems(text, most) == items.mid(0, most), "a limited read gives a prefix");
    // Our writers quote every item; no item of theirs holds a double quote.
    if (std::none_of(items.begin(), items.end(), [](const QString &item) { return item.contains(u'"'); })) {
        FUZZ_CHECK(common::readSequentialItems(quotedItems(items, u"\r\n")) == items, "items written a line each");
        QString commas = quotedItems(items, u",");
        commas.chop(1);
        FUZZ_CHECK(common::readSequentialItems(commas) == items, "items written on one line");
    }
    return 0;
}
