#pragma once

#include "common/colour.h"

#include <QList>

namespace format {

using common::Colour;

// The felt pens' three palettes, each a column of colours, top to bottom
// (blue-green-red).
inline constexpr int kPalettes = 3;
const QList<Colour> &feltPalette(int palette);

// Pen i takes the palette's colours in turn, from the top again once they
// are used up. A palette out of range is palette 0.
Colour penColour(int palette, int pen);

} // namespace format
