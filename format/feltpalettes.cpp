/*
 * Holds a fixed table of pen-colour palettes and looks up a whole palette or a single pen in it.
 * The colours are written as 0xRRGGBB and stored with the red and blue bytes swapped. A palette
 * number out of range falls back to the first palette, and pen numbers wrap around the palette's
 * size.
 */
#include "format/feltpalettes.h"

#include <array>

namespace format {
namespace {

QList<Colour> fromRgb(std::initializer_list<quint32> rgbs)
{
    QList<Colour> colours;
    for (quint32 rgb : rgbs)
        colours.append(Colour(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)));
    return colours;
}

} // namespace

const QList<Colour> &feltPalette(int palette)
{
    static const std::array<QList<Colour>, kPalettes> kPaletteColours = {
        fromRgb({0xFF0000, 0xFFFF00, 0xFF8000, 0x00FF00, 0x008000, 0x00FFFF, 0x0000FF, 0xFFC4D4, 0x804000, 0xC0C0C0,
                 0xFFFFFF, 0x000000, 0x800080, 0x000080, 0xFF8040, 0x808000}),
        fromRgb({0xFF0000, 0xFFFF00, 0xFF8000, 0x00FF00, 0x008000, 0x00FFFF, 0x0000FF, 0xFF00FF, 0x800080, 0xFFB020,
                 0xFFC4D4, 0x804000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x008000, 0x0000FF, 0xC0C0C0, 0xFFFFFF, 0x000000}),
        fromRgb({0xFF0000, 0xFFFF00, 0xFF8000, 0x00FF00, 0x008000, 0x00FFFF, 0x0000FF, 0xFF00FF, 0x800080, 0xFFB020,
                 0xFFC4D4, 0x804000, 0xC46000, 0xFF80C0, 0x0000A0, 0x8080C0, 0x80FF80, 0xFF0000, 0xFFFF00, 0x00FF00,
                 0x008000, 0x0000FF, 0xC0C0C0, 0xFFFFFF, 0x000000}),
    };
    // The guard keeps the index in range, so at() never throws.
    return kPaletteColours.at(palette >= 0 && palette < kPalettes ? palette : 0);
}

Colour penColour(int palette, int pen)
{
    const QList<Colour> &colours = feltPalette(palette);
    // A negative pen becomes 0, and other pens wrap modulo the palette size. For example, pen 17
    // of the 16-colour first palette gives colour 1.
    return colours.at((pen < 0 ? 0 : pen) % colours.size());
}

} // namespace format
