#pragma once

#include "look/answer.h"

namespace view {

// The page asks too: it answers as the dialogs do.
using look::Answer;

} // namespace view
