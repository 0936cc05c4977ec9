#pragma once

#include <QByteArray>

class QTextDocument;

namespace text {

// The whole document as RTF that common word processors open: a font and a
// colour table, then every paragraph with its alignment, indents and bullet,
// every run with its font, size, colour, bold, italic, underline, struck-out
// and raised or lowered text, and every picture as PNG (a picture we could
// not draw as the bytes it came with). Characters outside ASCII are written
// as Unicode with a Windows-1252 or "?" stand-in for older readers. Every
// paragraph ends in \par.
QByteArray writeRtf(const QTextDocument &document);

} // namespace text
