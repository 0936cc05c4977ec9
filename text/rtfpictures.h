#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QTextFormat>

class QTextDocument;
class QTextImageFormat;

namespace text {

// A picture in the text that we cannot draw (a Windows metafile until a
// reader for it exists) keeps its bytes on its image format, so that saving
// writes it back as it came.
inline constexpr int kOriginalPictureBytes = QTextFormat::UserProperty + 1;
// The RTF keyword of those bytes: "wmetafile8", "emfblip" ...
inline constexpr int kOriginalPictureKind = QTextFormat::UserProperty + 2;

// The plain frame that stands for a picture we cannot draw, at its size.
QImage placeholderPicture(QSize size);

// The image a picture of the text shows, or a null image.
QImage pictureOf(const QTextDocument &document, const QTextImageFormat &format);

// Adds the picture to the document's resources under a name of its own and
// gives the format that shows it at `size` pixels.
QTextImageFormat addPicture(QTextDocument &document, const QImage &image, QSizeF size);

} // namespace text
