/*
 * Checks removeLeftovers, which deletes old entries in one folder whose names follow the program's
 * temporary-file patterns, and returns how many it deleted. The first test mixes matching and
 * other names, a young match, a symlink and an unpacking folder, then calls it twice. By default
 * folders stay, and with Leftovers::FilesAndFolders the old folder goes too. The second test shows
 * that a folder with nothing matching is left untouched, and that a missing folder gives 0.
 */
#include "storage/leftovers.h"

#include "tests/support/printers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utime.h>

using namespace Qt::StringLiterals;

namespace {

// Writes one byte and flushes before setting the modification time, so no buffered write left over
// for closing can move that time back to now.
void make(const QString &path, qint64 ageSeconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_TRUE(file.write("x") == 1 && file.flush());
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

TEST(Leftovers, OnlyOurOwnOldTemporaryFilesGo)
{
    QTemporaryDir root;
    const QDir folder(root.filePath(u"data"_s));
    QDir().mkpath(folder.path());
    // These sit a minute either side of the age limit, so neither the test's run time nor coarse
    // file times can decide a case.
    constexpr qint64 old = storage::kLeftoverAgeSeconds + 60;
    constexpr qint64 young = storage::kLeftoverAgeSeconds - 60;
    const std::pair<QString, bool> stale[] = {
        {u".n12345678.txt.9f3a2b1c0d"_s, true}, {u".c77.txt.1"_s, true},
        {u".bgcol.bin.abc123"_s, true},         {u".unpacking"_s, true},
        {u"volcano.mlm.saving"_s, true},        {u"volcano.mlm.saving.Ab12Cd"_s, true},
        {u".probe.Zz09aB"_s, true},             {u".n5.bmp.a1"_s, true},
        // not ours, or a record itself: never touched
        {u"n12345678.txt"_s, false},            {u".hidden-notes.txt"_s, false},
        {u".n123.txt"_s, false},                {u".x1.txt.abc"_s, false},
        {u"unsaved.mlm"_s, false},              {u".n123.txt.nothex"_s, false}};
    for (const auto &[name, goes] : stale)
        make(folder.filePath(name), old);
    // a folder being unpacked into, with what was unpacked
    QDir().mkpath(folder.filePath(u".unpacking.Q1w2E3"_s));
    make(folder.filePath(u".unpacking.Q1w2E3/n1.txt"_s), old);
    // Set only after n1.txt is made inside, since creating that file moves the folder's own
    // modification time to now.
    const qint64 then = QDateTime::currentSecsSinceEpoch() - old;
    const utimbuf times{then, then};
    ASSERT_EQ(::utime(QFile::encodeName(folder.filePath(u".unpacking.Q1w2E3"_s)).constData(), &times), 0);
    // one still being written by another copy
    make(folder.filePath(u".n42.txt.beef"_s), young);
    // a link under one of our names, to a file outside: the link goes, the file stays
    make(root.filePath(u"outside.txt"_s), old);
    ASSERT_TRUE(QFile::link(root.filePath(u"outside.txt"_s), folder.filePath(u".c9.txt.ff"_s)));

    // where others may write, folders stay: one could turn into a link
    EXPECT_EQ(storage::removeLeftovers(folder.path()), 9);
    // The call before counted 9: the eight names marked true plus the link, whose target outside
    // the folder survives; the unpacking folder and its file stay.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u".unpacking.Q1w2E3/n1.txt"_s)));
    // With folders allowed, the one old unpacking folder is the single removal, and n1.txt goes
    // with it.
    EXPECT_EQ(storage::removeLeftovers(folder.path(), storage::Leftovers::FilesAndFolders), 1);
    QStringList expected;
    for (const auto &[name, goes] : stale) {
        if (!goes)
            expected << name;
    }
    expected << u".n42.txt.beef"_s;
    expected.sort();
    // Hidden is needed for the dot-names to be listed at all, so any leftover would show up in the
    // comparison.
    QStringList left = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFile::exists(root.filePath(u"outside.txt"_s)));
}

TEST(Leftovers, AFolderWithNothingOfOursIsOnlyListed)
{
    QTemporaryDir root;
    make(root.filePath(u"n1.txt"_s), 3600);
    const QDateTime before = QFileInfo(root.path()).lastModified();
    EXPECT_EQ(storage::removeLeftovers(root.path()), 0);
    // An unchanged modification time shows that nothing was created or removed inside the folder.
    EXPECT_EQ(QFileInfo(root.path()).lastModified(), before);
    EXPECT_EQ(storage::removeLeftovers(root.filePath(u"missing"_s)), 0);
}

} // namespace
