#include "storage/ziparchive.h"

#include "common/textfile.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto put = testsupport::writeFile;

constexpr auto contents = testsupport::fileBytes;

// A little-endian number of `width` bytes at `at`, as zip headers hold them.
quint64 number(const QByteArray &b, qsizetype at, int width)
{
    quint64 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// Builds an archive entry by entry, names as given, to make hostile ones;
// compressed, or stored as they are.
void makeArchive(const QString &path, const std::vector<std::pair<QByteArray, QByteArray>> &entries,
                 zip_int32_t method = ZIP_CM_DEFAULT)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto &[name, bytes] : entries) {
        void *copy = malloc(size_t(bytes.size()));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << name.constData();
        ASSERT_EQ(zip_set_file_compression(archive, zip_uint64_t(index), method, 0), 0);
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
    EXPECT_EQ(in.extractAll(back), storage::ZipArchive::Unpacked::Whole);
    QStringList names = QDir(back).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList expected;
    for (const auto &[name, bytes] : files) {
        expected << name;
        EXPECT_EQ(contents(QDir(back).filePath(name)), bytes) << name.toStdString();
    }
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
    // every name written is told, the replaced one included
    QStringList told = in.unpackedNames();
    told.sort();
    EXPECT_EQ(told, expected);
}

// An entry whose bytes do not match their checksum is left out: no file of
// its name, and not among the names written; the others come whole.
TEST(ZipArchive, ADamagedEntryIsLeftOutAndNotTold)
{
    QTemporaryDir root;
    const QString map = root.filePath(u"damaged.mlm"_s);
    const QByteArray plain = "q7Zk2Vx9Lm4Rt8Wp1Yc6Hb3Nd5Fg0Js";
    makeArchive(map, {{"n1.txt", "\"sun\"\r\n"}, {"n2.txt", plain}, {"n3.txt", "\"rain\"\r\n"}});
    QByteArray bytes = contents(map);
    const qsizetype at = bytes.indexOf(plain);
    ASSERT_GE(at, 0) << "the entry is expected to be stored as it is";
    bytes[at + 3] = 'X';
    put(map, bytes);

    const QString data = root.filePath(u"data"_s);
    storage::ZipArchive in;
    ASSERT_TRUE(in.open(map));
    EXPECT_EQ(in.extractAll(data), storage::ZipArchive::Unpacked::Partly);
    EXPECT_EQ(in.unpackedNames(), QStringList({u"n1.txt"_s, u"n3.txt"_s}));
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList({u"n1.txt"_s, u"n3.txt"_s}));
}

// The files asked for come back as reading them from the folder just after
// would give them, a file replaced on the way in and one too big included;
// a damaged entry's, left out, does not.
TEST(ZipArchive, KeptFilesAreAsTheFolderHoldsThem)
{
    QTemporaryDir root;
    const QString map = root.filePath(u"kept.mlm"_s);
    const QByteArray damaged = "q7Zk2Vx9Lm4Rt8Wp1Yc6Hb3Nd5Fg0Js";
    makeArchive(map, {{"n1.txt", "\"sun\"\r\n"},
                      {"c2.txt", "\"n1\"\r\n\"n3\"\r\n"},
                      {"n3.txt", QByteArray(65, 'x')},
                      {"n4.txt", damaged},
                      {"n1.bmp", QByteArray(300, 'b')}},
                ZIP_CM_STORE);
    QByteArray bytes = contents(map);
    bytes[bytes.indexOf(damaged) + 3] = 'X';
    put(map, bytes);
    const QString data = root.filePath(u"data"_s);
    put(QDir(data).filePath(u"c2.txt"_s), "an older link");

    storage::ZipArchive in;
    ASSERT_TRUE(in.open(map));
    const storage::UnpackKeep texts{[](const QString &name) { return name.endsWith(u".txt"_s); }, 64};
    EXPECT_EQ(in.extractAll(data, {}, texts), storage::ZipArchive::Unpacked::Partly);
    const QMap<QString, storage::PlainFile> &kept = in.keptFiles();
    EXPECT_EQ(kept.keys(), QStringList({u"c2.txt"_s, u"n1.txt"_s, u"n3.txt"_s}));
    for (auto file = kept.cbegin(); file != kept.cend(); ++file) {
        SCOPED_TRACE(file.key().toStdString());
        const storage::PlainFile read = storage::readPlainFile(QDir(data).filePath(file.key()), 64, false);
        EXPECT_EQ(file->result, read.result);
        EXPECT_EQ(file->bytes, read.bytes);
        EXPECT_EQ(file->identity, read.identity);
        EXPECT_EQ(file->file, read.file);
    }
    EXPECT_EQ(kept.value(u"n3.txt"_s).result, storage::PlainFile::TooBig);
    EXPECT_EQ(kept.value(u"c2.txt"_s).bytes, "\"n1\"\r\n\"n3\"\r\n");
}

// A map file too large to be read at once is unpacked from the file as it
// goes, as a small one is.
TEST(ZipArchive, ALargeMapFileUnpacksAsASmallOne)
{
    QTemporaryDir root;
    const QString map = root.filePath(u"sounds.mlm"_s);
    QByteArray sound(storage::ZipArchive::kReadWholeUpTo + 1, 'w');
    sound[12345] = 's';
    makeArchive(map, {{"n1.txt", "\"listen\"\r\n"}, {"n1.wav", sound}}, ZIP_CM_STORE);
    ASSERT_GT(QFileInfo(map).size(), storage::ZipArchive::kReadWholeUpTo);
    const QString data = root.filePath(u"data"_s);
    storage::ZipArchive in;
    ASSERT_TRUE(in.open(map));
    EXPECT_EQ(in.extractAll(data), storage::ZipArchive::Unpacked::Whole);
    EXPECT_EQ(contents(QDir(data).filePath(u"n1.wav"_s)), sound);
    EXPECT_EQ(contents(QDir(data).filePath(u"n1.txt"_s)), "\"listen\"\r\n");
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
    EXPECT_EQ(in.extractAll(root.filePath(u"x"_s)), storage::ZipArchive::Unpacked::Whole);
}

TEST(ZipArchive, BytesFromMemoryJoinAndReplaceTheFolderFiles)
{
    QTemporaryDir root;
    put(root.filePath(u"work/n1.txt"_s), "\"as the folder has it\"\r\n");
    put(root.filePath(u"work/n2.txt"_s), "\"stale\"\r\n");
    const QString map = root.filePath(u"map.mlm"_s);
    storage::ZipArchive out;
    ASSERT_TRUE(out.create(map));
    out.setBaseFolder(root.filePath(u"work"_s));
    ASSERT_TRUE(out.appendFiles(u"*.txt"_s));
    ASSERT_TRUE(out.appendBytes(u"n2.txt"_s, "\"as the page has it\"\r\n"));
    ASSERT_TRUE(out.appendBytes(u"n3.txt"_s, QByteArray(5000, 'x')));
    ASSERT_TRUE(out.write()) << out.errorString().toStdString();

    const QString back = root.filePath(u"back"_s);
    storage::ZipArchive in;
    ASSERT_TRUE(in.open(map));
    EXPECT_EQ(in.extractAll(back), storage::ZipArchive::Unpacked::Whole);
    EXPECT_EQ(QDir(back).entryList(QDir::Files), QStringList({u"n1.txt"_s, u"n2.txt"_s, u"n3.txt"_s}));
    EXPECT_EQ(contents(QDir(back).filePath(u"n1.txt"_s)), "\"as the folder has it\"\r\n");
    EXPECT_EQ(contents(QDir(back).filePath(u"n2.txt"_s)), "\"as the page has it\"\r\n");
    EXPECT_EQ(contents(QDir(back).filePath(u"n3.txt"_s)), QByteArray(5000, 'x'));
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
    // one entry that could land elsewhere makes the archive no map
    EXPECT_EQ(in.extractAll(data), storage::ZipArchive::Unpacked::Refused);
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({u"data"_s, u"hostile.mlm"_s}));
}

// An entry that replaces a file is written under a passing name first; an
// entry of that name would be removed by the next one while unpacking still
// said all was well. No map holds one: the archive is refused.
TEST(ZipArchive, AnEntryUnderThePassingNameIsNoMap)
{
    QTemporaryDir root;
    const QString data = root.filePath(u"data"_s);
    QDir().mkpath(data);
    const QString map = root.filePath(u"passing.mlm"_s);
    makeArchive(map, {{".Unpacking", "lost"}, {"n1.txt", "\"kept\"\r\n"}});
    storage::ZipArchive in;
    ASSERT_TRUE(in.open(map));
    EXPECT_EQ(in.extractAll(data), storage::ZipArchive::Unpacked::Refused);
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList());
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
    EXPECT_EQ(in.extractAll(data), storage::ZipArchive::Unpacked::Refused);
    EXPECT_EQ(QDir(data).entryList(QDir::Files), QStringList());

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

// A zip bomb: one compressed stream of `size` zero bytes that every entry
// of the central directory points at, so the file stays small while the
// entries together unpack to `entries` times the size. The entries are
// named as the first, its second letter counting 0 to 9.
QByteArray overlappingArchive(const QString &path, int entries, qint64 size, const QByteArray &first = "n0.txt")
{
    makeArchive(path, {{first, QByteArray(size, '\0')}});
    const QByteArray one = contents(path);
    const auto put16 = [](QByteArray &b, qsizetype at, quint16 v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char(v >> 8);
    };
    const auto put32 = [](QByteArray &b, qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    const qsizetype end = one.size() - 22;
    const qsizetype directory = qsizetype(number(one, end + 16, 4));
    const QByteArray entry = one.mid(directory, end - directory);
    QByteArray bomb = one.left(directory);
    for (int i = 0; i < entries; ++i) {
        QByteArray copy = entry;
        copy[46 + 1] = char('0' + i % 10);  // n0.txt, n1.txt, ... one stream
        bomb += copy;
    }
    QByteArray tail = one.mid(end);
    put16(tail, 8, quint16(entries));
    put16(tail, 10, quint16(entries));
    put32(tail, 12, quint32(entry.size() * entries));
    put32(tail, 16, quint32(directory));
    bomb += tail;
    put(path, bomb);
    return bomb;
}

TEST(ZipArchive, BombsAndCrowdsAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char *what;
        int entries;
        storage::UnpackLimits limits;
        storage::ZipArchive::Unpacked expected;
    };
    const Case cases[] = {
        {"within the limits", 9, {9 * 20000, 9}, storage::ZipArchive::Unpacked::Whole},
        {"more bytes in all than the limit", 9, {9 * 20000 - 1, 9}, storage::ZipArchive::Unpacked::Refused},
        {"more entries than the limit", 9, {1000000, 8}, storage::ZipArchive::Unpacked::Refused},
    };
    for (const Case &c : cases) {
        QTemporaryDir root;
        const QString data = root.filePath(u"data"_s);
        QDir().mkpath(data);
        const QByteArray bomb = overlappingArchive(root.filePath(u"bomb.mlm"_s), c.entries, 20000);
        ASSERT_LT(bomb.size(), 20000 / 4) << c.what;
        storage::ZipArchive in;
        ASSERT_TRUE(in.open(root.filePath(u"bomb.mlm"_s))) << c.what;
        EXPECT_EQ(in.extractAll(data, c.limits), c.expected) << c.what;
        const QStringList written = QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(written.size(), c.expected == storage::ZipArchive::Unpacked::Whole ? c.entries : 0) << c.what;
    }
}

// Entries of other names, however many share one stream, are passed over:
// nothing of theirs is written, nor counted against the limits.
TEST(ZipArchive, OnlyTheNamesAskedForAreUnpacked)
{
    QTemporaryDir root;
    const QString data = root.filePath(u"data"_s);
    const QString map = root.filePath(u"crowd.mlm"_s);
    overlappingArchive(map, 9, 20000, "x0.dat");
    storage::ZipArchive in;
    ASSERT_TRUE(in.open(map));
    const auto records = [](const QString &name) { return name.startsWith(u'n'); };
    EXPECT_EQ(in.extractAll(data, {1000, 1}, {}, records), storage::ZipArchive::Unpacked::Whole);
    EXPECT_EQ(in.unpackedNames(), QStringList());
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    QTemporaryDir mixed;
    makeArchive(mixed.filePath(u"m.mlm"_s), {{"readme.md", "hello"}, {"n1.txt", "\"sun\"\r\n"}, {"photo.jpg", "jpeg"}});
    ASSERT_TRUE(in.open(mixed.filePath(u"m.mlm"_s)));
    EXPECT_EQ(in.extractAll(data, {}, {}, records), storage::ZipArchive::Unpacked::Whole);
    EXPECT_EQ(in.unpackedNames(), QStringList({u"n1.txt"_s}));
    EXPECT_EQ(QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList({u"n1.txt"_s}));
}

// One stored entry listed `entries` times in the central directory, as
// n0.txt, n1.txt ..., with a ZIP64 end record when asked (as more than
// 65535 entries need).
void crowdedArchive(const QString &path, qint64 entries, bool zip64)
{
    makeArchive(path, {{"n0.txt", "\"sun\"\r\n"}}, ZIP_CM_STORE);
    const QByteArray one = contents(path);
    const auto le = [](quint64 v, int width) {
        QByteArray b;
        for (int i = 0; i < width; ++i)
            b += char((v >> (8 * i)) & 0xFF);
        return b;
    };
    const qsizetype end = one.size() - 22;
    const qsizetype directory = qsizetype(number(one, end + 16, 4));
    const QByteArray header = one.mid(directory, 46);
    const qsizetype nameLength = qsizetype(number(header, 28, 2));
    const QByteArray rest = one.mid(directory + 46 + nameLength, end - directory - 46 - nameLength);
    QByteArray archive = one.left(directory);
    for (qint64 i = 0; i < entries; ++i) {
        const QByteArray name = "n" + QByteArray::number(i) + ".txt";
        archive += header.left(28) + le(quint64(name.size()), 2) + header.mid(30) + name + rest;
    }
    const qint64 size = archive.size() - directory;
    if (zip64) {
        const qint64 record = archive.size();
        archive += "PK\x06\x06" + le(44, 8) + le(45, 2) + le(45, 2) + le(0, 4) + le(0, 4) + le(quint64(entries), 8) +
                   le(quint64(entries), 8) + le(quint64(size), 8) + le(quint64(directory), 8);
        archive += "PK\x06\x07" + le(0, 4) + le(quint64(record), 8) + le(1, 4);
        archive += "PK\x05\x06" + le(0, 4) + le(0xFFFF, 2) + le(0xFFFF, 2) + le(0xFFFFFFFF, 4) + le(0xFFFFFFFF, 4) + le(0, 2);
    } else {
        archive += "PK\x05\x06" + le(0, 4) + le(quint64(entries), 2) + le(quint64(entries), 2) + le(quint64(size), 4) +
                   le(quint64(directory), 4) + le(0, 2);
    }
    put(path, archive);
}

// The end record's count is read before libzip reads the directory, which
// for a million entries costs hundreds of megabytes: an archive declaring
// more entries than any map holds is refused unopened.
TEST(ZipArchive, ACrowdedDirectoryIsRefusedBeforeItIsRead)
{
    struct Case {
        const char *what;
        qint64 entries;
        bool zip64;
        bool opens;
    };
    constexpr qint64 most = storage::ZipArchive::kMostEntries;
    const Case cases[] = {
        {"as many as a map may hold", most, false, true},
        {"one more", most + 1, false, false},
        {"more than the end record can count, in a ZIP64 end record", 70000, true, false},
        {"a few, in a ZIP64 end record", 3, true, true},
    };
    for (const Case &c : cases) {
        QTemporaryDir root;
        const QString map = root.filePath(u"crowd.mlm"_s);
        crowdedArchive(map, c.entries, c.zip64);
        storage::ZipArchive in;
        EXPECT_EQ(in.open(map), c.opens) << c.what;
        if (!c.opens) {
            EXPECT_EQ(in.errorString(), u"Too many entries"_s) << c.what;
        }
    }
}

} // namespace
