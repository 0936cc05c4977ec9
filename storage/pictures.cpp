#include "storage/pictures.h"

#include "storage/plainfile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>
#include <QImageReader>

namespace storage {
namespace {

constexpr int kCachedKilobytes = 32 * 1024;

// Decodes no larger than `most`; a picture that declares no size, or an
// absurd one, is refused before any pixel is decoded.
QImage decode(const QByteArray &bytes, const QString &suffix, QSize most)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, suffix.toLatin1());
    const QSize declared = reader.size();
    if (declared.isEmpty() || qint64(declared.width()) * declared.height() > kMostPicturePixels)
        return {};
    if (declared.width() > most.width() || declared.height() > most.height())
        reader.setScaledSize(declared.scaled(most, Qt::KeepAspectRatio).expandedTo({1, 1}));
    return reader.read();
}

int kilobytes(const QImage &image)
{
    return static_cast<int>(image.sizeInBytes() / 1024) + 1;
}

} // namespace

size_t qHash(const Pictures::Key &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.path, key.most.width(), key.most.height());
}

Pictures::Pictures() : m_cache(kCachedKilobytes)
{
    QImageReader::setAllocationLimit(kPictureAllocationMb);
}

std::optional<QImage> Pictures::picture(const QString &path, QSize most)
{
    // A relative path would be read from wherever the program was started.
    if (!QDir::isAbsolutePath(path) || most.isEmpty())
        return std::nullopt;
    const Key key{path, most};
    const Entry *known = m_cache.object(key);
    const PlainFile file = readPlainFile(path, kMostPictureBytes, true, known ? known->identity : QString());
    switch (file.result) {
    case PlainFile::Missing:
    case PlainFile::NotPlain:
        m_cache.remove(key);
        return std::nullopt;
    case PlainFile::Unchanged:
        return known->image;
    case PlainFile::TooBig:
    case PlainFile::Read:
        break;
    }
    // A file refused once is remembered as well, so it is not read again
    // until it changes.
    const QImage image = file.result == PlainFile::Read ? decode(file.bytes, QFileInfo(path).suffix(), most) : QImage();
    m_cache.insert(key, new Entry{file.identity, image}, kilobytes(image));
    return image;
}

} // namespace storage
