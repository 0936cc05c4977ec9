#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <optional>

class QPagedPaintDevice;
class QPainter;
class QTextCursor;
class QTextDocument;

namespace text {

// The operations the program relies on in the writing window's text, on a
// document and a cursor (its caret and selection), so that they work with
// or without a window.

// The plain text; empty means there is no text (a picture alone counts as
// text). Writing it replaces everything.
QString plainText(const QTextDocument &document);
void setPlainText(QTextDocument &document, const QString &text);

// The whole content as RTF, and replacing it with RTF: false, leaving the
// content as it was, for text that is not RTF or breaks the reader's limits.
QByteArray textRtf(const QTextDocument &document);
bool setTextRtf(QTextDocument &document, const QByteArray &rtf);

// The most an RTF file may hold to be loaded.
inline constexpr qint64 kMostRtfFileBytes = 128 * 1024 * 1024;
// Replaces the content with an RTF file; false, leaving it, when the file
// cannot be read or is no RTF.
bool loadFile(QTextDocument &document, const QString &path);
// Writes the whole content as an RTF file, whole or not at all.
bool saveFile(const QTextDocument &document, const QString &path);

// The selection's attributes: nothing when they are mixed. With no
// selection, what typing at the caret would get. Sizes are in points;
// alignment 0 is left, 1 right, 2 centre.
std::optional<QColor> selColor(const QTextCursor &cursor);
std::optional<QString> selFontName(const QTextCursor &cursor);
std::optional<double> selFontSize(const QTextCursor &cursor);
std::optional<bool> selBold(const QTextCursor &cursor);
std::optional<bool> selItalic(const QTextCursor &cursor);
std::optional<bool> selUnderline(const QTextCursor &cursor);
std::optional<bool> selBullet(const QTextCursor &cursor);
std::optional<int> selAlignment(const QTextCursor &cursor);

// Applied to the selection, or to what is typed next at the caret; bullet
// and alignment to every paragraph the selection touches.
void setSelColor(QTextCursor &cursor, const QColor &colour);
void setSelFontName(QTextCursor &cursor, const QString &family);
void setSelFontSize(QTextCursor &cursor, double points);
void setSelBold(QTextCursor &cursor, bool on);
void setSelItalic(QTextCursor &cursor, bool on);
void setSelUnderline(QTextCursor &cursor, bool on);
void setSelBullet(QTextCursor &cursor, bool on);
void setSelAlignment(QTextCursor &cursor, int alignment);

// Prints the selection, or everything when nothing is selected, into a
// print job the caller began on `device` with `painter` and ends itself,
// a page of the device for each page of text.
void selPrint(const QTextDocument &document, const QTextCursor &cursor, QPainter &painter, QPagedPaintDevice &device);

} // namespace text
