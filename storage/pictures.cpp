#include "storage/pictures.h"

#include "wmf/wmfreader.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>
#include <QImageReader>

namespace storage {
namespace {

constexpr int kCachedKilobytes = 32 * 1024;
// The time the page may spend decoding pictures at once in one go (a poll
// that finds many small pictures); the rest are decoded aside. A go ends
// once the page has had kRestMs without one.
constexpr qint64 kQuickBudgetNs = 40'000'000;
constexpr qint64 kRestMs = 100;

// The size the picture says it has; empty when it says none.
QSize declaredSize(QImageReader &reader)
{
    const QSize declared = reader.size();
    return declared.isValid() ? declared : QSize();
}

// Decodes no larger than `most`; a picture that declares no size, or an
// absurd one, is refused before any pixel is decoded.
QImage decode(const QByteArray &bytes, const QString &suffix, QSize most)
{
    // Metafiles are drawn by our own reader, at the size they are shown.
    if (suffix.compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0 || wmf::looksLikeMetafile(bytes)) {
        const std::optional<wmf::Metafile> metafile = wmf::Metafile::read(bytes);
        if (!metafile)
            return {};
        const QSize natural = metafile->naturalSize();
        const bool larger = natural.width() > most.width() || natural.height() > most.height();
        return metafile->render(larger ? natural.scaled(most, Qt::KeepAspectRatio).expandedTo({1, 1}) : natural);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, suffix.toLatin1());
    const QSize declared = declaredSize(reader);
    if (declared.isEmpty() || qint64(declared.width()) * declared.height() > kMostPicturePixels)
        return {};
    if (declared.width() > most.width() || declared.height() > most.height())
        reader.setScaledSize(declared.scaled(most, Qt::KeepAspectRatio).expandedTo({1, 1}));
    return reader.read();
}

// Whether the picture is small enough to be decoded at once, or is refused
// at once for the size it declares.
bool isQuick(const QByteArray &bytes, const QString &suffix)
{
    if (wmf::looksLikeMetafile(bytes))
        return bytes.size() <= kQuickPictureBytes;
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, suffix.toLatin1());
    const qint64 pixels = qint64(declaredSize(reader).width()) * declaredSize(reader).height();
    return pixels <= kQuickPicturePixels || pixels > kMostPicturePixels;
}

int kilobytes(const QImage &image)
{
    return static_cast<int>(image.sizeInBytes() / 1024) + 1;
}

} // namespace

size_t qHash(const Pictures::Key &key, size_t seed) noexcept
{
    return qHashMulti(seed, key.file, key.most.width(), key.most.height());
}

Pictures::Pictures() : m_cache(kCachedKilobytes)
{
    QImageReader::setAllocationLimit(kPictureAllocationMb);
    // One at a time: each may take up to the allocation limit.
    m_decoder.setMaxThreadCount(1);
}

Pictures::~Pictures()
{
    m_decoder.clear();
    m_decoder.waitForDone();
}

std::optional<QImage> Pictures::picture(const QString &path, QSize most)
{
    // A relative path would be read from wherever the program was started.
    if (!QDir::isAbsolutePath(path) || most.isEmpty())
        return std::nullopt;
    const PlainFile look = lookAtPlainFile(path, true);
    if (look.result != PlainFile::Found)
        return std::nullopt;
    // By the file, not by the path's text: any number of spellings of one
    // path decode it once.
    const Key key{look.file, most};
    if (const QImage *known = m_cache.object(key))
        return *known;
    if (const auto waiting = m_waiting.find(key); waiting != m_waiting.end()) {
        if (!waiting->contains(path))
            waiting->append(path);
        return QImage();
    }
    // A file refused once is remembered as well, so it is not read again
    // until it changes.
    if (look.file.size > kMostPictureBytes) {
        store(key, QImage());
        return QImage();
    }
    if (look.file.size <= kQuickPictureBytes) {
        const PlainFile file = readPlainFile(path, kQuickPictureBytes, true);
        const QString suffix = QFileInfo(path).suffix();
        if (file.result == PlainFile::Read && file.file == look.file && isQuick(file.bytes, suffix)
            && quickDecodeAllowed()) {
            QElapsedTimer took;
            took.start();
            const QImage image = decode(file.bytes, suffix, most);
            m_quickNs += took.nsecsElapsed();
            m_lastQuick.start();
            store(key, image);
            return image;
        }
    }
    decodeAside(path, key);
    return QImage();
}

QImage Pictures::readNow(const QString &path, QSize most)
{
    QImageReader::setAllocationLimit(kPictureAllocationMb);
    const PlainFile file = readPlainFile(path, kMostPictureBytes, true);
    if (file.result != PlainFile::Read)
        return {};
    return decode(file.bytes, QFileInfo(path).suffix(), most);
}

QImage Pictures::decodeNow(const QByteArray &bytes, const QString &suffix, QSize most)
{
    QImageReader::setAllocationLimit(kPictureAllocationMb);
    if (bytes.size() > kMostPictureBytes)
        return {};
    return decode(bytes, suffix, most);
}

bool Pictures::ready(const QString &path, QSize most) const
{
    const PlainFile look = lookAtPlainFile(path, true);
    return look.result == PlainFile::Found && m_cache.contains(Key{look.file, most});
}

bool Pictures::quickDecodeAllowed()
{
    if (!m_lastQuick.isValid() || m_lastQuick.elapsed() >= kRestMs)
        m_quickNs = 0;
    return m_quickNs < kQuickBudgetNs;
}

void Pictures::decodeAside(const QString &path, const Key &key)
{
    m_waiting.insert(key, {path});
    m_decoder.start([this, path, key] {
        const PlainFile file = readPlainFile(path, kMostPictureBytes, true);
        // The file as it is now, which may have changed since it was asked for.
        const Key found{file.file, key.most};
        const QImage image =
            file.result == PlainFile::Read ? decode(file.bytes, QFileInfo(path).suffix(), key.most) : QImage();
        QMetaObject::invokeMethod(
            this, [this, key, found, image] { takeDecoded(key, found, image); }, Qt::QueuedConnection);
    });
}

void Pictures::takeDecoded(const Key &key, const Key &found, const QImage &image)
{
    const QStringList paths = m_waiting.take(key);
    // A file that changed meanwhile is decoded as it is now; asked for
    // again, a newer version still is decoded anew.
    if (found.file.size >= 0)
        store(found, image);
    Q_EMIT decoded(paths);
}

void Pictures::store(const Key &key, const QImage &image)
{
    m_cache.insert(key, new QImage(image), kilobytes(image));
}

} // namespace storage
