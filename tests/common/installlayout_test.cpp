// Where an installed copy finds its data and the programs it starts, from
// the folder of the executable alone.
#include "common/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A tree with the given folders made under a temporary root.
struct Tree {
    QTemporaryDir root;
    explicit Tree(const QStringList &folders)
    {
        for (const QString &folder : folders)
            QDir(root.path()).mkpath(folder);
    }
    QString at(const QString &folder) const { return root.filePath(folder); }
};

TEST(InstallLayout, DataAndHelpersFoundFromEitherProgramFolder)
{
    const Tree tree({u"usr/bin"_s, u"usr/lib/mindloom"_s, u"usr/share/mindloom"_s});
    const QString data = tree.at(u"usr/share/mindloom"_s);
    const QString helpers = tree.at(u"usr/lib/mindloom"_s);
    for (const QString &exe : {tree.at(u"usr/bin"_s), tree.at(u"usr/lib/mindloom"_s), tree.at(u"usr/bin/"_s)}) {
        EXPECT_EQ(common::installedDataFolder(exe), data) << exe.toStdString();
        EXPECT_EQ(common::programFolderFor(exe), data) << exe.toStdString();
        EXPECT_EQ(common::helperProgramsFolder(exe), helpers) << exe.toStdString();
    }
}

TEST(InstallLayout, FoldersOutsideAnInstalledTreeStayThemselves)
{
    // a build folder's bin has no share/mindloom beside it; the videos
    // folder holds clipdeck; a lib/mindloom needs its lib parent; and a
    // folder merely named mindloom is not lib/mindloom
    const Tree tree({u"build/bin/videos"_s, u"portable/mindloom"_s, u"other/lib/mindloom"_s, u"share/mindloom"_s,
                     u"opt/libs/mindloom"_s, u"opt/share/mindloom"_s});
    for (const QString &exe : {tree.at(u"build/bin"_s), tree.at(u"build/bin/videos"_s), tree.at(u"portable/mindloom"_s),
                               tree.at(u"other/lib/mindloom"_s), tree.at(u"opt/libs/mindloom"_s)}) {
        EXPECT_EQ(common::installedDataFolder(exe), QString()) << exe.toStdString();
        EXPECT_EQ(common::programFolderFor(exe), exe) << exe.toStdString();
        EXPECT_EQ(common::helperProgramsFolder(exe), exe) << exe.toStdString();
    }
}

TEST(InstallLayout, TheTestProgramIsNoInstalledCopy)
{
    EXPECT_FALSE(common::isInstalledCopy(QCoreApplication::applicationDirPath()));
    EXPECT_FALSE(common::isInstalledCopy(QString()));
}

} // namespace
