#pragma once

#include <QPixmap>

// The pictures of presenting, drawn here rather than loaded.
namespace present::artwork {

// The small round button beside a shown idea: "+" reveals, "-" hides.
QPixmap plusPicture();
QPixmap minusPicture();
// The stop button in the middle of the presentation bar.
QPixmap stopPicture();
// The small felt pen that opens the case of pens.
QPixmap miniFeltPicture();
// The close cross at the top right of the case.
QPixmap closePicture();

} // namespace present::artwork
