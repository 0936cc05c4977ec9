/*
 * Reads files as text and writes lines back. Reading decodes all the bytes with decodeText, which
 * tries UTF-8 and falls back to Windows-1252 for the whole file; splitLines then cuts the text
 * into lines. Writing builds one UTF-8 buffer with writeTextLines. writeTextFileLines commits that
 * buffer through a save file, and appendTextLine adds it to the end of a file.
 */
#include "common/textfile.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>

#include <array>

namespace common {
namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; unassigned bytes
// keep their C1 code points, as Windows itself maps them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(QByteArrayView bytes)
{
    // Single-byte decoding gives one character per byte, so the size is known beforehand.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Only bytes 0x80..0x9F go through the table; every other byte becomes the code point of
        // the same value.
        text[i] = QChar((b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return text;
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    // A UTF-8 byte order mark is dropped before either decoding.
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // Stateless also makes an incomplete sequence at the end an error, so a cut-off file falls
    // back to Windows-1252 as a whole.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return decodeCp1252(view);
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text without a final line end keeps its last line; an empty text gives no lines.
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

std::optional<QString> readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodeText(file.readAll());
}

std::optional<QStringList> readTextFileLines(const QString &path)
{
    std::optional<QString> text = readTextFile(path);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

bool writeTextLines(QIODevice &device, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // A short write counts as a failure.
    return device.write(bytes) == bytes.size();
}

bool writeTextFileLines(const QString &path, const QStringList &lines)
{
    // Written beside the file and renamed over it, so a failed write never
    // leaves half a file; a folder where only the file itself is writable
    // still gets a direct write.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!writeTextLines(file, lines)) {
        // The file already at path is left as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool appendTextLine(const QString &path, const QString &line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Flushing here lets a failed write be reported rather than lost when the file closes.
    return writeTextLines(file, {line}) && file.flush();
}

} // namespace common
