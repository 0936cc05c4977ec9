#include "storage/mapfolder.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto put = testsupport::writeFile;

// Which names are a map's, which the program's own beside it, and which
// belong to the pupil: only ours are ever unpacked or removed.
TEST(MapFolder, TheProgramsOwnNames)
{
    struct Case {
        QString name;
        bool map;
        bool own;
    };
    const Case cases[] = {
        {u"n1.txt"_s, true, true},          {u"c123456789.txt"_s, true, true}, {u"n42.bmp"_s, true, true},
        {u"n42.wav"_s, true, true},         {u"backpic.bmp"_s, true, true},    {u"bgcol.bin"_s, true, true},
        {u"rtf.rtf"_s, true, true},         {u"infopw.ptx"_s, false, true},    {u"c1.bmp"_s, false, false},
        {u"c1.wav"_s, false, false},        {u"N1.TXT"_s, false, false},       {u"n1a.txt"_s, false, false},
        {u"n.txt"_s, false, false},         {u".txt"_s, false, false},         {u"n1.txt.bak"_s, false, false},
        {u"homework.txt"_s, false, false},  {u"song.wav"_s, false, false},     {u"game.bin"_s, false, false},
        {u"mindloom.bin"_s, false, false},  {u"page1.wav"_s, false, false},    {u"letter.rtf"_s, false, false},
        {u"join in.mlm"_s, false, false},   {u"report.ptx"_s, false, false},   {u".unpacking.Ab12Cd"_s, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(storage::isMapFileName(c.name), c.map) << c.name.toStdString();
        EXPECT_EQ(storage::isOwnDataFileName(c.name), c.own) << c.name.toStdString();
    }
}

// A marker whose staging folder is gone belongs to a swap that was
// finished: it goes, and the map written since stays whole.
TEST(MapFolder, AMarkerWithoutItsStagingFolderChangesNothing)
{
    QTemporaryDir data;
    put(data.filePath(u"n1.txt"_s), "\"written since\"\r\n");
    put(data.filePath(u"n2.txt"_s), "\"in the swapped map\"\r\n");
    put(data.filePath(storage::MapSwap::markerName()), ".unpacking.Ab12Cd\nn2.txt\n");
    EXPECT_EQ(storage::MapSwap::finish(data.path()), QStringList());
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files | QDir::Hidden), QStringList({u"n1.txt"_s, u"n2.txt"_s}));
    EXPECT_EQ(storage::MapSwap::finish(data.path()), std::nullopt);
}

} // namespace
