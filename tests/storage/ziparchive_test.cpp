#include "storage/ziparchive.h"

#include "common/textfile.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Builds an archive entry by entry, names as given, to make hostile ones.
void makeArchive(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto &[name, bytes] : entries) {
        void *copy = malloc(size_t(bytes.size()));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        ASSERT_GE(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_RAW), 0) << name.constData();
    }
    ASSERT_EQ(zip_close(archive), 0);
}

TEST(ZipArchive, FolderPackedByPatternsAndUnpacked)
{
    QTemporaryDir root;
    const QString work = root.filePath(u"work"_s);
    const std::pair<QString, QByteArray> files[] = {
        {u"n1.txt"_s, "\"idea\"\r\n"}, {u"c2.txt"_s, "\"n1\"\r\n"}, {u"n1.bmp"_s, QByteArray(300, 'b')},
        {u"rtf.rtf"_s, "{\\rtf1 text}"}, {u"n1.wav"_s, QByteArray(1000, 'w')}, {u"bgcol.bin"_s, "\"255\"\r\n"}};
    for (const auto &[name, bytes] : files)
        put(QDir(work).filePath(name), bytes);
    put(QDir(work).filePath(u"notes.doc"_s), "not part of a map");
    put(QDir(work).filePath(u"sub/n9.txt"_s), "in a subfolder");
    const QString map = root.filePath(u"volcano.mlm"_s);
    put(map, "an older map");

    storage::ZipArchive out;
    ASSERT_TRUE(out.create(map));
    out.setBaseFolder(work);
    for (const QString &pattern : {u"*.txt"_s, u"*.bmp"_s, u"*.rtf"_s, u"*.wav"_s, u"*.bin"_s, u"*.none"_s})
        ASSERT_TRUE(out.appendFiles(pattern)) << out.errorString().toStdString();
    ASSERT_TRUE(out.write()) << out.errorString().toStdString();
    out.close();
    EXPECT_FALSE(QFile::exists(map + u".saving"_s));

    const QString back = root.filePath(u"back"_s);
    QDir().mkpath(back);
    put(QDir(back).filePath(u"n1.txt"_s), "to be replaced");
    storage::ZipArchive in;
    ASSERT_TRUE(in.open(map));
    EXPECT_TRUE(in.extractAll(back));
    QStringList names = QDir(back).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList expected;
    for (const auto &[name, bytes] : files) {
        expected << name;
        EXPECT_EQ(contents(QDir(back).filePath(name)), bytes) << name.toStdString();
    }
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
}

TEST(ZipArchive, AnEmptyFolderGivesAnEmptyArchive)
{
    QTemporaryDir root;
    const QString map = root.filePath(u"empty.mlm"_s);
    storage::ZipArchive out;
    ASSERT_TRUE(out.create(map));
    out.setBaseFolder(root.path());
    ASSERT_TRUE(out.appendFiles(u"*.txt"_s));
    ASSERT_TRUE(out.write());
    storage::ZipArchive in;
    ASSERT_TRUE(in.open(map));
    EXPECT_TRUE(in.extractAll(root.filePath(u"x"_s)));
}

TEST(ZipArchive, AFailedSaveKeepsThePreviousMap)
{
    QTemporaryDir root;
    const QString map = root.filePath(u"volcano.mlm"_s);
    put(map, "the previous map");
    // something in the way of the new archive beside it
    QDir().mkpath(map + u".saving/blocked"_s);
    storage::ZipArchive out;
    EXPECT_FALSE(out.create(map) && out.write());
    EXPECT_FALSE(out.errorString().isEmpty());
    EXPECT_EQ(contents(map), "the previous map");
    storage::ZipArchive nowhere;
    EXPECT_FALSE(nowhere.create(root.filePath(u"no/such/folder/map.mlm"_s)) && nowhere.write());
}

TEST(ZipArchive, HostileArchivesNeverWriteOutside)
{
    QTemporaryDir root;
    const QString data = root.filePath(u"data"_s);
    QDir().mkpath(data);
    const QString hostile = root.filePath(u"hostile.mlm"_s);
    const QByteArray absolute = QFile::encodeName(root.filePath(u"absolute.txt"_s));
    makeArchive(hostile, {{"../evil.txt", "x"},
                          {absolute, "x"},
                          {"sub/dir.txt", "x"},
                          {"..\\evil2.txt", "x"},
                          {"..", "x"},
                          {"n1.txt", "\"kept\"\r\n"}});
    storage::ZipArchive in;
    ASSERT_TRUE(in.open(hostile));
    EXPECT_FALSE(in.extractAll(data));
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({u"n1.txt"_s}));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({u"data"_s, u"hostile.mlm"_s}));
}

// Unpacking writes each entry under a passing name first; an entry of that
// name would be removed by the next one while unpacking still said all was well.
TEST(ZipArchive, AnEntryUnderThePassingNameIsNotUnpacked)
{
    QTemporaryDir root;
    const QString data = root.filePath(u"data"_s);
    QDir().mkpath(data);
    const QString map = root.filePath(u"passing.mlm"_s);
    makeArchive(map, {{".unpacking", "lost"}, {"n1.txt", "\"kept\"\r\n"}});
    storage::ZipArchive in;
    ASSERT_TRUE(in.open(map));
    EXPECT_FALSE(in.extractAll(data));
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList({u"n1.txt"_s}));
    EXPECT_EQ(contents(QDir(data).filePath(u"n1.txt"_s)), "\"kept\"\r\n");
}

TEST(ZipArchive, OversizedDamagedAndForeignFiles)
{
    QTemporaryDir root;
    const QString data = root.filePath(u"data"_s);
    QDir().mkpath(data);

    // an entry larger than any map file holds is not unpacked
    const QString big = root.filePath(u"big.mlm"_s);
    makeArchive(big, {{"n1.txt", "\"small\"\r\n"}, {"n2.bmp", QByteArray(storage::ZipArchive::kLargestEntry + 1, '\0')}});
    storage::ZipArchive in;
    ASSERT_TRUE(in.open(big));
    EXPECT_FALSE(in.extractAll(data));
    EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList({u"n1.txt"_s}));

    // cut in half, and not a zip at all: whatever can be read, never a crash
    QByteArray whole = contents(big);
    put(root.filePath(u"cut.mlm"_s), whole.left(whole.size() / 2));
    put(root.filePath(u"text.mlm"_s), "just some text, not an archive");
    for (const QString &name : {u"cut.mlm"_s, u"text.mlm"_s}) {
        storage::ZipArchive damaged;
        if (damaged.open(root.filePath(name)))
            damaged.extractAll(data);
        else
            EXPECT_FALSE(damaged.errorString().isEmpty());
    }
    EXPECT_TRUE(QDir(data).entryList(QDir::Files).size() <= 1);
}

} // namespace
