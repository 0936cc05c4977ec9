#pragma once

#include <QColor>

namespace common {

// Our files hold colours as 24-bit blue-green-red numbers, red in the low
// byte (16777215 is white, 16711680 pure blue).
using Colour = qint32;

inline QColor colourFromBgr(Colour bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace common
