// Finding the programs that the "Connect" menu starts.
#include "platform/programs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(FileTitle, IsTheNameWithoutFolderAndLastExtension)
{
    const std::pair<QString, QString> cases[] = {
        {u"/opt/leafpress/leafpress"_s, u"leafpress"_s},
        {u"/usr/bin/story.press.bin"_s, u"story.press"_s},
        {u"C:\\program files\\leafpress\\leafpress.exe"_s, u"leafpress"_s},
        {u"write"_s, u"write"_s},
        {u""_s, u""_s},
    };
    for (const auto &[path, title] : cases)
        EXPECT_EQ(platform::fileTitle(path), title) << path.toStdString();
}

TEST(FindProgram, SearchesDepthFirstInNameOrder)
{
    QTemporaryDir root;
    // b/ holds it deep down, c/ near the top: b comes first by name.
    touch(root.filePath(u"a/readme"_s));
    touch(root.filePath(u"b/x/y/leafpress"_s));
    touch(root.filePath(u"c/leafpress"_s));
    EXPECT_EQ(platform::findProgram(root.path(), u"leafpress"_s), root.filePath(u"b/x/y/leafpress"_s));
    // A folder's own file comes before its subfolders'.
    touch(root.filePath(u"b/leafpress"_s));
    EXPECT_EQ(platform::findProgram(root.path(), u"leafpress"_s), root.filePath(u"b/leafpress"_s));
    EXPECT_EQ(platform::findProgram(root.path(), u"storypress"_s), QString());
    EXPECT_EQ(platform::findProgram(root.filePath(u"missing"_s), u"leafpress"_s), QString());
}

TEST(FindProgram, GivesUpAfterItsFolderLimit)
{
    QTemporaryDir root;
    // Folders 001 to 600 by name, the program in the last one.
    for (int i = 1; i <= 600; ++i)
        ASSERT_TRUE(QDir(root.path()).mkdir(QString::asprintf("%03d", i)));
    touch(root.filePath(u"600/storypress"_s));
    // The root and 599 folders are 600 visits.
    EXPECT_EQ(platform::findProgram(root.path(), u"storypress"_s, 600), QString());
    EXPECT_EQ(platform::findProgram(root.path(), u"storypress"_s, 601), root.filePath(u"600/storypress"_s));
    EXPECT_EQ(platform::findProgram(root.path(), u"storypress"_s), QString());
}

} // namespace
