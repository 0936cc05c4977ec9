#pragma once

#include <QCache>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace storage {

// Qt's limit on the memory one picture may take while it is decoded, in
// megabytes. Every picture is decoded at the size it is shown, so only a
// format that cannot decode smaller ever comes near it.
inline constexpr int kPictureAllocationMb = 64;
// A picture that says it has more pixels than this is not decoded at all:
// more than a camera photo, and decoding it would hold the page for seconds.
inline constexpr qint64 kMostPicturePixels = 48'000'000;
// Picture files larger than this are not read.
inline constexpr qint64 kMostPictureBytes = 32 * 1024 * 1024;

// Reads every picture the program shows from a file. A picture named by a
// shared record may come from anybody: it is read only as a plain file of
// bounded size, its declared size is checked before it is decoded, and it is
// decoded no larger than it is shown. Each file is decoded once until it
// changes, so the ideas that name one file share one image.
class Pictures
{
public:
    // Sets Qt's allocation limit for decoding pictures, which holds for the
    // whole process; every copy sets the same figure.
    Pictures();

    // Nothing when no plain file is there; a null image when there is one
    // that cannot be shown (damaged, too big, no picture). The image fits
    // within `most` with its proportions kept, and is never enlarged.
    std::optional<QImage> picture(const QString &path, QSize most);

private:
    struct Key {
        QString path;
        QSize most;

        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) noexcept;

    struct Entry {
        // The file's modification time and size when it was decoded.
        QString identity;
        QImage image;
    };

    // Costs are kilobytes of decoded pictures.
    QCache<Key, Entry> m_cache;
};

} // namespace storage
