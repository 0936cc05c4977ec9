#pragma once

// The program's state lives with the map, which every layer above it uses;
// the program's own code names it as its own.
#include "map/programstate.h"

namespace app {

using map::kFontSizes;
using map::kTwipsPerPixel;
using map::ProgramState;

} // namespace app
