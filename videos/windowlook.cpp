/*
 * Builds the look both windows share, made at run time rather than loaded from files. makeTitleBar
 * makes a fixed-height blue bar with white text, lays a bold caption at its left and one named
 * button at its right, and returns all three widgets so the caller can connect the button.
 * buttonPicture paints each button picture into a transparent square pixmap of the asked size.
 */
#include "videos/windowlook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace videos {

TitleBar makeTitleBar(QWidget *window, const QString &buttonName, const QString &buttonCaption)
{
    auto *bar = new QWidget(window);
    bar->setObjectName(QStringLiteral("titleBarFIXLANG"));
    // Without this a plain QWidget does not paint its palette's Window colour, and the bar would
    // show the window behind it.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, kBarBlue);
    palette.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(palette);
    bar->setFixedHeight(kBarHeight);

    auto *caption = new QLabel(QStringLiteral("mindloom videos"), bar);
    caption->setObjectName(QStringLiteral("barCaption"));
    QFont font = caption->font();
    font.setBold(true);
    font.setPointSize(12);
    caption->setFont(font);

    auto *button = new QPushButton(buttonCaption, bar);
    button->setObjectName(buttonName);
    // The button never takes keyboard focus away from the window's own controls.
    button->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 2, 4, 2);
    layout->addWidget(caption);
    // The stretch pushes the button to the bar's right end, whatever the window's width.
    layout->addStretch();
    layout->addWidget(button);
    return {bar, caption, button};
}

QPixmap buttonPicture(ButtonPicture picture, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, size - 2, size - 2);
    // The picture's margin, 28% of its size: at size 40 it is 11.2.
    const qreal m = size * 0.28;
    switch (picture) {
    case ButtonPicture::Video:
    case ButtonPicture::Play: {
        if (picture == ButtonPicture::Video) {
            p.setPen(Qt::NoPen);
            p.setBrush(kBarBlue);
            p.drawEllipse(box);
        }
        QPainterPath triangle;
        // At size 40 the triangle's corners are (13.44, 11.2), (28.8, 20) and (13.44, 28.8), so
        // its point faces right.
        triangle.moveTo(m * 1.2, m);
        triangle.lineTo(size - m, size / 2.0);
        triangle.lineTo(m * 1.2, size - m);
        triangle.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(picture == ButtonPicture::Video ? QColor(Qt::white) : QColor(0x20, 0x90, 0x30));
        p.drawPath(triangle);
        break;
    }
    case ButtonPicture::Show: {
        // a picture on an easel
        p.setPen(QPen(kBarBlue, size / 12.0));
        p.setBrush(QColor(0xf4, 0xd0, 0x3c));
        p.drawRect(QRectF(m * 0.6, m * 0.6, size - 1.2 * m, size * 0.55));
        p.drawLine(QPointF(size / 2.0, size * 0.55 + m * 0.6), QPointF(size * 0.3, size - 2));
        p.drawLine(QPointF(size / 2.0, size * 0.55 + m * 0.6), QPointF(size * 0.7, size - 2));
        break;
    }
    case ButtonPicture::Stop:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc0, 0x20, 0x20));
        // The square is inset by the margin on every side: at size 40 it is 17.6 wide.
        p.drawRect(QRectF(m, m, size - 2 * m, size - 2 * m));
        break;
    }
    return pixmap;
}

} // namespace videos
