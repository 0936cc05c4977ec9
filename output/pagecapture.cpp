/*
 * Draws the page's colour and the map into a new image with the map painter, then places the text
 * picture to the right. The shift of 2 pixels leaves the page's frame outside the picture.
 */
#include "output/pagecapture.h"

#include "map/mappainter.h"

#include <QPainter>

namespace output {

QImage capturePage(const map::Ideas &ideas, const map::Links &links, QSize pageSize, const QColor &pageColour,
                   const QImage &textBeside)
{
    // For example, an 800 by 600 page with a 300-wide text picture gives a 1098 by 598 image. The
    // text picture's height is not counted.
    const QSize size(pageSize.width() + textBeside.width() - 2, pageSize.height() - 2);
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.translate(-2, -2);
    p.fillRect(QRect(QPoint(0, 0), pageSize), pageColour);
    map::paintMap(p, ideas, links, QRegion(QRect(QPoint(0, 0), pageSize)));
    if (!textBeside.isNull())
        p.drawImage(QPoint(pageSize.width(), 0), textBeside);
    return picture;
}

} // namespace output
