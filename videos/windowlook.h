#pragma once

#include <QColor>
#include <QPixmap>

class QLabel;
class QPushButton;
class QWidget;

namespace videos {

// The look both windows share: a dark blue bar across the top with the
// program's sign and one button at its right end.
inline const QColor kBarBlue(0x10, 0x24, 0x6e);
inline constexpr int kBarHeight = 32;

struct TitleBar {
    QWidget *bar;
    QLabel *caption;
    QPushButton *button;
};
TitleBar makeTitleBar(QWidget *window, const QString &buttonName, const QString &buttonCaption);

// The pictures of the buttons, drawn here rather than shipped.
enum class ButtonPicture { Video, Show, Play, Stop };
QPixmap buttonPicture(ButtonPicture picture, int size);

} // namespace videos
