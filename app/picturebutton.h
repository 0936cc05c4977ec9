#pragma once

#include "look/picturebutton.h"

namespace app {
using look::PictureButton;
} // namespace app
