#pragma once

// The pictures the program draws live below the program, for the page too.
#include "look/artwork.h"

namespace app {
namespace artwork = look::artwork;
} // namespace app
