#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <optional>

class QPainter;

namespace wmf {

// A Windows metafile (.wmf), the vector pictures of older clipart and of
// pictures in rich text: its records are played onto a QPainter. Pens,
// brushes, fonts, lines, polygons, rectangles, ellipses, round rectangles,
// arcs, pies, chords, text, device-independent bitmaps, the window origin
// and extent and saved states are drawn; other records are passed over.
// Anything damaged ends the picture where it is; nothing read from the
// file decides how much memory is taken beyond the file's own size.
class Metafile
{
public:
    // Nothing when the bytes are no metafile.
    static std::optional<Metafile> read(const QByteArray &bytes);

    // The picture's logical frame, in the file's own units.
    QRect frame() const { return m_frame; }
    // The size the picture has on a screen, in pixels, never more than
    // kMostSide across.
    QSize naturalSize() const { return m_natural; }
    static constexpr int kMostSide = 4096;

    // Draws the whole picture stretched over `target`.
    void play(QPainter &painter, const QRectF &target) const;
    // The picture at the size asked for (its natural size when empty), on
    // white; a null image for an empty size.
    QImage render(QSize size = {}) const;

private:
    Metafile() = default;

    QByteArray m_bytes;
    qsizetype m_recordsStart = 0;
    int m_objects = 0;
    QRect m_frame;
    QSize m_natural;
};

// Whether the bytes begin as a metafile does.
bool looksLikeMetafile(const QByteArray &bytes);

} // namespace wmf
