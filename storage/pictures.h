#pragma once

#include "storage/plainfile.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>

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
// Pictures no larger than this, in a file no larger than kQuickPictureBytes,
// are decoded at once when asked for (a drawn picture is 48 by 48): a few
// hundred of them cost the page no more than a blink. Any other file is
// only looked at on the page's thread, never read there.
inline constexpr qint64 kQuickPicturePixels = 256 * 256;
inline constexpr qint64 kQuickPictureBytes = 64 * 1024;

// A picture the pupil brings in is decoded no larger than this: enough for
// the drawing surface and for a page background.
inline constexpr QSize kImportedPictureBounds{2048, 2048};

// Reads every picture the program shows from a file. A picture named by a
// shared record may come from anybody: it is read only as a plain file of
// bounded size, its declared size is checked before it is decoded, and it is
// decoded no larger than it is shown. Each file is decoded once until it
// changes, whatever spelling of its path names it, so the ideas that name
// one file share one image.
//
// A small picture is decoded at once. A larger one (a PNG is decoded whole
// however small it is shown) is decoded on a thread of its own, one at a
// time, so that a folder full of them never holds up the page: until it is
// ready it is shown as no picture, and `decoded` tells when to ask again.
class Pictures : public QObject
{
    Q_OBJECT

public:
    // Sets Qt's allocation limit for decoding pictures, which holds for the
    // whole process; every copy sets the same figure.
    Pictures();
    // Waits for the picture being decoded; the others are dropped.
    ~Pictures() override;

    // Nothing when no plain file is there; a null image when there is one
    // that cannot be shown (damaged, too big, no picture) or that is still
    // being decoded (ready() says which). The image fits within `most` with
    // its proportions kept, and is never enlarged.
    std::optional<QImage> picture(const QString &path, QSize most);
    // Whether the picture of the file at path, at that size, is decoded
    // (or known not to be a picture): asking for it gives what it shows.
    bool ready(const QString &path, QSize most) const;
    // Some pictures are still being decoded.
    bool decoding() const { return !m_waiting.isEmpty(); }

    // A picture the pupil chose (imported, pasted, clipart, a background),
    // read and decoded now under the same bounds; a null image when the
    // file is missing, too large, damaged or no picture. `suffix` names the
    // format of bytes that come from no file.
    static QImage readNow(const QString &path, QSize most);
    static QImage decodeNow(const QByteArray &bytes, const QString &suffix, QSize most);

Q_SIGNALS:
    // Pictures that were being decoded are ready: the paths they were asked
    // for by, in every spelling.
    void decoded(const QStringList &paths);

private:
    struct Key {
        FileIdentity file;
        QSize most;

        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) noexcept;

    // Decodes the picture on the thread of its own.
    void decodeAside(const QString &path, const Key &key);
    // A picture decoded aside, back on the page's thread.
    void takeDecoded(const Key &key, const Key &found, const QImage &image);
    // Whether a picture may be decoded at once, within the time the page
    // may spend on them in one go.
    bool quickDecodeAllowed();
    void store(const Key &key, const QImage &image);

    // Costs are kilobytes of decoded pictures.
    QCache<Key, QImage> m_cache;
    // The pictures being decoded, with the paths they were asked for by.
    QHash<Key, QStringList> m_waiting;
    QThreadPool m_decoder;
    // The time spent decoding at once since the page last had a rest.
    QElapsedTimer m_lastQuick;
    qint64 m_quickNs = 0;
};

} // namespace storage
