/*
 * Turns a vector, given as a down part a and an across part b, into a direction. direction() takes
 * the arctangent of a / b and turns the result round when b is negative; the two public functions
 * round it or bring it into their positive ranges.
 */
#include "map/angles.h"

#include "common/numbers.h"

#include <cmath>

namespace map {
namespace {

// The constants our stored maps were drawn with.
constexpr double kPi = 3.141592654;

double direction(double a, double b)
{
    // A zero b would divide by zero, so a fixed direction is chosen by the sign of a; an a of zero
    // takes the same value as a negative a.
    if (b == 0)
        return a > 0 ? 1.570796327 : 4.712388981;
    const double angle = std::atan(a / b);
    // For a negative b the arctangent gives the direction of the opposite vector; adding kPi turns
    // it round.
    return b > 0 ? angle : angle + kPi;
}

} // namespace

int angleDegrees(double a, double b)
{
    // (1, 1) gives 45 degrees; (1, -1) gives -45 + 180 = 135; (-1, 1) gives -45, which becomes
    // 315.
    const int degrees = static_cast<int>(common::roundHalfEven(direction(a, b) * 180 / kPi));
    return degrees < 0 ? degrees + 360 : degrees;
}

float angleRadians(double a, double b)
{
    const double radians = direction(a, b);
    // Only a negative a with a positive b gives a negative angle here, and it is lifted into the
    // positive range.
    return static_cast<float>(radians < 0 ? radians + 6.283185308 : radians);
}

} // namespace map
