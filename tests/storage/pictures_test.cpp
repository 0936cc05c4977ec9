/*
 * Checks storage::Pictures, which returns a file's picture scaled to fit a box and keeps decoded
 * images, so the same file and box give back the same image. Some pictures are decoded in the
 * background, announced by the decoded signal. A path that is no plain file gives nullopt. Each
 * test gets a fresh temporary folder and Pictures. shown asks once and, if the answer is not
 * ready, waits for the background work and asks again.
 */
#include "storage/pictures.h"

#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class PicturesTest : public testing::Test
{
protected:
    QString path(const QString &name) const { return QDir(folder.path()).filePath(name); }
    // The format follows the file suffix, so the .png, .jpg and .bmp rows are each saved in their
    // own format.
    QString save(const QString &name, QSize size, QColor colour = Qt::red)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path(name))) << name.toStdString();
        return path(name);
    }
    void put(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // The picture as it shows once any decoding aside is done.
    std::optional<QImage> shown(const QString &file, QSize most)
    {
        // While a decode runs in the background the answer is a null image and ready is false;
        // waiting until decoding() is false, at most 20 seconds, lets the second ask return the
        // finished picture.
        std::optional<QImage> picture = pictures.picture(file, most);
        if (picture && !pictures.ready(file, most)) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !pictures.decoding(); }, 20000));
            picture = pictures.picture(file, most);
        }
        return picture;
    }

    QTemporaryDir folder;
    storage::Pictures pictures;
};

TEST_F(PicturesTest, DecodedNoLargerThanShownWithItsProportions)
{
    struct Row {
        const char *file;
        QSize size;
        QSize most;
        QSize expected;
    };
    // Each picture is shrunk by one factor to fit inside most: 1000 by 100 into 4096 by 48 is
    // bounded by height, 48/100, giving 480 by 48; 10000 by 10 is bounded by width, 4096/10000,
    // giving 4096 by 4.
    const Row rows[] = {
        {"square.png", {5000, 5000}, {4096, 48}, {48, 48}},
        {"wide.png", {1000, 100}, {4096, 48}, {480, 48}},
        {"banner.png", {10000, 10}, {4096, 48}, {4096, 4}},
        {"wide.jpg", {200, 100}, {48, 48}, {48, 24}},
        {"tall.bmp", {100, 200}, {48, 48}, {24, 48}},
        // never enlarged
        {"small.jpg", {30, 20}, {4096, 48}, {30, 20}},
    };
    for (const Row &row : rows) {
        const QString file = save(QString::fromLatin1(row.file), row.size);
        const std::optional<QImage> picture = shown(file, row.most);
        ASSERT_TRUE(picture && !picture->isNull()) << row.file;
        EXPECT_EQ(picture->size(), row.expected) << row.file;
    }
    EXPECT_EQ(QImageReader::allocationLimit(), storage::kPictureAllocationMb);
}

TEST_F(PicturesTest, OneDecodeAFileUntilItChanges)
{
    const QString file = save(u"n1.bmp"_s, {48, 48}, Qt::red);
    const QImage first = pictures.picture(file, {48, 48}).value();
    // The same cache key means the kept image came back rather than a second decode.
    EXPECT_EQ(pictures.picture(file, {48, 48})->cacheKey(), first.cacheKey());
    // another size shown is another decode
    EXPECT_EQ(pictures.picture(file, {24, 24})->size(), QSize(24, 24));
    // Decoding at 24 by 24 did not push out the 48 by 48 entry.
    EXPECT_EQ(pictures.picture(file, {48, 48})->cacheKey(), first.cacheKey());

    // a partner draws a new picture under the same name
    save(u"n1.bmp"_s, {40, 48}, Qt::blue);
    const QImage changed = pictures.picture(file, {48, 48}).value();
    EXPECT_NE(changed.cacheKey(), first.cacheKey());
    // 40 by 48 already fits the box, so it keeps that size; the new size and colour show the file
    // was read again.
    EXPECT_EQ(changed.size(), QSize(40, 48));
    EXPECT_EQ(changed.pixelColor(0, 0), QColor(Qt::blue));

    // gone, then back: read again
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_FALSE(pictures.picture(file, {48, 48}));
    save(u"n1.bmp"_s, {48, 48}, Qt::green);
    EXPECT_EQ(pictures.picture(file, {48, 48})->pixelColor(0, 0), QColor(Qt::green));
}

// Whatever spelling of its path names a file, and under whatever name it is
// linked, it is one file: decoded once.
TEST_F(PicturesTest, OneFileUnderManyNamesDecodedOnce)
{
    const QString file = save(u"x.png"_s, {48, 48});
    ASSERT_TRUE(QFile::link(file, path(u"linked.png"_s)));
    // A hard link as well as the symbolic one above: both name the same file as x.png.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(path(u"same.png"_s)).constData()), 0);
    QStringList names = {path(u"linked.png"_s), path(u"same.png"_s), folder.path() + u"/sub/../x.png"_s};
    // sub is created after its spelling is listed but before any lookup, so /sub/../x.png resolves
    // to x.png.
    ASSERT_TRUE(QDir().mkpath(path(u"sub"_s)));
    for (int dots = 1; dots <= 250; ++dots)
        names.append(folder.path() + u"/"_s + u"./"_s.repeated(dots) + u"x.png"_s);

    const QImage first = pictures.picture(file, {48, 48}).value();
    ASSERT_FALSE(first.isNull());
    for (const QString &name : std::as_const(names))
        EXPECT_EQ(pictures.picture(name, {48, 48})->cacheKey(), first.cacheKey()) << name.toStdString();
}

// A large picture is decoded aside, once for every spelling that asked for
// it meanwhile; until then it shows as none. Each of several is decoded.
TEST_F(PicturesTest, LargePicturesDecodedAside)
{
    const QString one = save(u"one.png"_s, {1200, 600}, Qt::blue);
    const QString two = save(u"two.png"_s, {600, 1200}, Qt::green);
    QSignalSpy decoded(&pictures, &storage::Pictures::decoded);
    const QStringList names = {one, folder.path() + u"/./one.png"_s, two};
    for (const QString &name : names) {
        // The first ask for each name finds the file but returns a null image, since the decode is
        // still running.
        const std::optional<QImage> waiting = pictures.picture(name, {4096, 48});
        ASSERT_TRUE(waiting) << name.toStdString();
        EXPECT_TRUE(waiting->isNull()) << name.toStdString();
        EXPECT_FALSE(pictures.ready(name, {4096, 48})) << name.toStdString();
    }
    EXPECT_TRUE(pictures.decoding());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !pictures.decoding(); }, 20000));
    // Two emissions for three names: both spellings of one.png share one decode and are reported
    // together, in the order they were asked.
    ASSERT_EQ(decoded.size(), 2);
    EXPECT_EQ(decoded[0][0].toStringList(), QStringList({one, folder.path() + u"/./one.png"_s}));
    EXPECT_EQ(decoded[1][0].toStringList(), QStringList({two}));
    const QImage first = pictures.picture(one, {4096, 48}).value();
    // 1200 by 600 into 4096 by 48 is bounded by height, 48/600, giving 96 by 48; two.png at 600 by
    // 1200 gives 24 by 48.
    EXPECT_EQ(first.size(), QSize(96, 48));
    EXPECT_EQ(first.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(pictures.picture(names[1], {4096, 48})->cacheKey(), first.cacheKey());
    EXPECT_EQ(pictures.picture(two, {4096, 48})->size(), QSize(24, 48));
    EXPECT_FALSE(pictures.decoding());
}

// A bitmap's header that claims width by height pixels, with hardly any
// pixels behind it.
QByteArray bitmapClaiming(qint32 width, qint32 height)
{
    // Builds a standard BMP header of 54 bytes, 14 of file header and 40 of info header, with
    // width and height at offsets 18 and 22, one plane and 24 bits per pixel; the 16 pixel bytes
    // behind it are far fewer than the size claims.
    QByteArray bytes(54, '\0');
    auto put32 = [&](int at, qint32 value) { qToLittleEndian(value, bytes.data() + at); };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54 + 16);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    qToLittleEndian<quint16>(1, bytes.data() + 26);
    qToLittleEndian<quint16>(24, bytes.data() + 28);
    return bytes + QByteArray(16, '\x7f');
}

TEST_F(PicturesTest, WhatCannotBeShown)
{
    // 40000 by 40000 at 24 bits would need about 4.8 GB, and the test expects a null image rather
    // than such an allocation.
    put(u"bomb.bmp"_s, bitmapClaiming(40000, 40000));
    put(u"nothing.png"_s, "not a picture at all");
    put(u"empty.png"_s, QByteArray());
    QFile huge(path(u"huge.png"_s));
    // resize makes the file one byte over kMostPictureBytes without writing any content.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(storage::kMostPictureBytes + 1));
    huge.close();
    // a plain file that cannot be shown: found, without a picture
    for (const QString &name : {u"bomb.bmp"_s, u"nothing.png"_s, u"empty.png"_s, u"huge.png"_s}) {
        const std::optional<QImage> picture = shown(path(name), {4096, 48});
        ASSERT_TRUE(picture) << name.toStdString();
        EXPECT_TRUE(picture->isNull()) << name.toStdString();
    }

    // no plain file at all: nothing found
    ASSERT_TRUE(QDir().mkpath(path(u"folder.png"_s)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"pipe.png"_s)).constData(), 0600), 0);
    save(u"here.png"_s, {8, 8});
    // A bare relative name finds nothing even though here.png exists in the folder, and /dev/zero,
    // a device, counts as no plain file.
    for (const QString &file : {path(u"missing.png"_s), path(u"folder.png"_s), path(u"pipe.png"_s), u"here.png"_s,
                                u"/dev/zero"_s})
        EXPECT_FALSE(pictures.picture(file, {4096, 48})) << file.toStdString();
}

} // namespace
