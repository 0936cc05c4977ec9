/*
 * Checks how a typed name becomes a map path in a folder, how a folder's map files are listed, and
 * how a listed name finds its file again. simpleFilePath adds the ".mlm" ending when it is missing
 * and refuses names that lead elsewhere. mapFilesIn matches that ending in any letter case, and
 * simpleOpenPath returns the file with the letter case it has on disk.
 */
#include "storage/simplefiles.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct NameCase {
    QString typed;
    QString file; // empty: refused
};

class SimpleFileNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(SimpleFileNames, TypedNameBecomesAMapInTheFolder)
{
    const NameCase &c = GetParam();
    const QString path = storage::simpleFilePath(u"/school/maps"_s, c.typed);
    // The expected path is the folder, a slash and the file, so "my map 2" gives "/school/maps/my
    // map 2.mlm"; a refused name must give an empty path.
    EXPECT_EQ(path, c.file.isEmpty() ? QString() : u"/school/maps/"_s + c.file);
}

// "mlm" has no full stop and gains the ending, while ".mlm" already ends with it and is kept as it
// stands.
INSTANTIATE_TEST_SUITE_P(Rules, SimpleFileNames,
                         testing::Values(NameCase{u"volcano"_s, u"volcano.mlm"_s},
                                         NameCase{u"volcano.mlm"_s, u"volcano.mlm"_s},
                                         // only the exact small letters count as the ending
                                         NameCase{u"x.MLM"_s, u"x.MLM.mlm"_s}, NameCase{u"x.Mlm"_s, u"x.Mlm.mlm"_s},
                                         NameCase{u"notes.txt"_s, u"notes.txt.mlm"_s}, NameCase{u"mlm"_s, u"mlm.mlm"_s},
                                         NameCase{u".mlm"_s, u".mlm"_s}, NameCase{u"my map 2"_s, u"my map 2.mlm"_s},
                                         // never a way out of the folder
                                         NameCase{u"../volcano"_s, {}}, NameCase{u"sub/volcano"_s, {}},
                                         NameCase{u"..\\volcano"_s, {}}, NameCase{u".."_s, {}}, NameCase{u""_s, {}}));

TEST(SimpleFileNames, NoFolderNoPath)
{
    EXPECT_TRUE(storage::simpleFilePath(QString(), u"volcano"_s).isEmpty());
}

TEST(SimpleFileList, MapsOfTheFolderByNameAndTheOpenPathFollowsTheirLetterCase)
{
    QTemporaryDir folder;
    for (const char *name : {"b.mlm", "A.MLM", "c.Mlm", "notes.txt", "d.mlm.saving", ".hidden.mlm"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder with a map's ending must not be listed as a map.
    QDir().mkpath(folder.filePath(u"folder.mlm"_s));
    EXPECT_EQ(storage::mapFilesIn(folder.path()), QStringList({u"A.MLM"_s, u"b.mlm"_s, u"c.Mlm"_s}));
    EXPECT_TRUE(storage::mapFilesIn(QString()).isEmpty());

    // the list shows "A"; the pupil picks it and the file is found
    EXPECT_EQ(storage::simpleOpenPath(folder.path(), u"A"_s), folder.filePath(u"A.MLM"_s));
    EXPECT_EQ(storage::simpleOpenPath(folder.path(), u"b"_s), folder.filePath(u"b.mlm"_s));
    // A name with no file behind it still gets a path with the small-letter ending, rather than an
    // empty string.
    EXPECT_EQ(storage::simpleOpenPath(folder.path(), u"gone"_s), folder.filePath(u"gone.mlm"_s));
    EXPECT_TRUE(storage::simpleOpenPath(folder.path(), u"../b"_s).isEmpty());
}

} // namespace
