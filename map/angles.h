#pragma once

namespace map {

// The direction of a vector whose across part is b and whose down part is
// a: whole degrees, 0 to 359, halves to even.
int angleDegrees(double a, double b);

// The same direction in radians, 0 up to 2 pi.
float angleRadians(double a, double b);

} // namespace map
