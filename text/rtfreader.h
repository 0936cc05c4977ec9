#pragma once

#include <QByteArrayView>

class QTextDocument;

namespace text {

// What a hostile or damaged file may make the reader do at most.
struct RtfLimits {
    // Groups inside groups.
    int mostDepth = 200;
    // One picture's bytes, hexadecimal or binary.
    qsizetype mostPictureBytes = 16 * 1024 * 1024;
    // All pictures' bytes together.
    qsizetype mostAllPictureBytes = 64 * 1024 * 1024;
    // A picture's shown width or height, in pixels.
    int mostPictureSide = 4000;
};

enum class RtfError {
    None,
    // Not RTF at all: it does not begin with "{\rtf".
    NotRtf,
    // Groups nested deeper than the limit.
    TooDeep,
    // A picture or binary run larger than the limits.
    TooLarge,
};

// Replaces the document's content with the RTF text: fonts, sizes, colours,
// bold, italic, underline, struck-out, raised and lowered text, paragraph
// alignment and indents, bullets and numbered paragraphs, line breaks, tabs,
// pictures (PNG, JPEG, device-independent bitmaps; metafiles as a plain
// frame of their size), Unicode and code-page text. Destinations it does not
// know are skipped. A file refused leaves the document as it was; damage it
// can read past (a missing closing brace, a cut-off picture) is read past.
RtfError readRtf(QByteArrayView rtf, QTextDocument &document, const RtfLimits &limits = {});

} // namespace text
