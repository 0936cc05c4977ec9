#pragma once

#include <array>

namespace common {

// The text sizes offered by the writing window's size list; the same steps
// are used by the make-text-bigger and make-text-smaller buttons, and bound
// the size a record may give an idea.
inline constexpr std::array<int, 8> kFontSizes = {8, 10, 12, 14, 18, 24, 28, 32};

} // namespace common
