#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace common {

// Our text files are UTF-8; bytes that are not valid UTF-8 are read as
// Windows-1252 so that files from older copies keep their accented letters.
QString decodeText(const QByteArray &bytes);

// Splits at CR LF, LF or a lone CR. A final line end does not start a line.
QStringList splitLines(const QString &text);

// Nothing when the file does not exist or cannot be read.
std::optional<QStringList> readTextFileLines(const QString &path);
std::optional<QString> readTextFile(const QString &path);

// Write UTF-8 with a CR LF after every line. A whole file is replaced only
// once it has been written completely.
bool writeTextLines(QIODevice &device, const QStringList &lines);
bool writeTextFileLines(const QString &path, const QStringList &lines);
bool appendTextLine(const QString &path, const QString &line);

} // namespace common
