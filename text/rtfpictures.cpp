#include "text/rtfpictures.h"

#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace text {

QImage placeholderPicture(QSize size)
{
    // A large frame is drawn smaller and stretched to its size when shown.
    constexpr int kLargest = 512;
    size = size.expandedTo(QSize(1, 1));
    if (size.width() > kLargest || size.height() > kLargest)
        size = size.scaled(kLargest, kLargest, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

QImage pictureOf(const QTextDocument &document, const QTextImageFormat &format)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.canConvert<QImage>() && resource.typeId() == QMetaType::QImage)
        return resource.value<QImage>();
    if (resource.typeId() == QMetaType::QPixmap)
        return resource.value<QPixmap>().toImage();
    if (resource.typeId() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return {};
}

QTextImageFormat addPicture(QTextDocument &document, const QImage &image, QSizeF size)
{
    // Numbered on from the document's last picture, skipping names in use,
    // so that pictures added after a load never take another's name.
    int number = document.property("mindloomPictures").toInt();
    QString name;
    do {
        name = QStringLiteral("mindloom-picture:%1").arg(++number);
    } while (document.resource(QTextDocument::ImageResource, QUrl(name)).isValid());
    document.setProperty("mindloomPictures", number);
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(size.width());
    format.setHeight(size.height());
    return format;
}

} // namespace text
