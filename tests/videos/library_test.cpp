// What the list finds in the videos folder: groups, videos, their titles,
// descriptions and previews.
#include "tests/videos/writefile.h"
#include "videos/library.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using videostest::write;

TEST(VideoLibrary, GroupsAreTheSubfoldersInListingOrderWithoutTheIntroductions)
{
    QTemporaryDir videos;
    QTemporaryDir elsewhere;
    // Group names here mix upper and lower case, and "intro" is the one left out.
    for (const QString &group : {u"Working together"_s, u"getting started"_s, u"intro"_s, u"Advanced"_s})
        ASSERT_TRUE(QDir(videos.path()).mkdir(group));
    // A loose video in the top folder is no group.
    write(videos.filePath(u"loose.webm"_s), "x");
    // a link to a folder elsewhere is not a group: nothing outside is read
    write(elsewhere.filePath(u"secret.webm"_s), "x");
    ASSERT_TRUE(QFile::link(elsewhere.path(), videos.filePath(u"Linked"_s)));

    // The expected order ignores case: Advanced, getting started, Working together. "intro", the
    // loose file and the link are all absent.
    EXPECT_EQ(videos::groupNames(videos.path()),
              (QStringList{u"Advanced"_s, u"getting started"_s, u"Working together"_s}));
    // A videos folder that does not exist gives no groups rather than an error.
    EXPECT_TRUE(videos::groupNames(videos.filePath(u"missing"_s)).isEmpty());
}

TEST(VideoLibrary, VideosOfAGroupAndWhetherItHoldsShows)
{
    QTemporaryDir videos;
    const QString group = videos.filePath(u"Lessons"_s);
    // Only the .webm files count as videos; .txt, .bmp and .cdi files beside them do not.
    for (const QString &name : {u"b lines.webm"_s, u"A first map.webm"_s, u"c sharing.webm"_s, u"notes.txt"_s,
                                u"A first map.bmp"_s, u"A first map.cdi"_s})
        write(group + u'/' + name, "x");
    // A link to a video is left out of the list, like a linked folder among the groups.
    ASSERT_TRUE(QFile::link(group + u"/c sharing.webm"_s, group + u"/d linked.webm"_s));
    EXPECT_EQ(videos::videoFiles(group), (QStringList{u"A first map.webm"_s, u"b lines.webm"_s, u"c sharing.webm"_s}));
    // A group holds shows exactly when a file named notvideos.txt is in it; an empty one is
    // enough.
    EXPECT_FALSE(videos::holdsShows(group));
    write(group + u"/notvideos.txt"_s, "");
    EXPECT_TRUE(videos::holdsShows(group));
}

TEST(VideoLibrary, RowsTakeTitleDescriptionAndPreviewFromTheFilesBesideTheVideo)
{
    struct Case {
        const char *name;
        const char *file; // the video's file name
        const char *info; // the ".cdi" file's text, or null for none
        bool preview;
        int index;
        const char *title;
        const char *description;
    };
    // The index counts from 0 and the title shows it plus one. A missing title or description
    // falls back to the file's base name. A name like p12b with information gets " (p12)",
    // dropping its last letter; without information, or with another last letter as in p12x, the
    // whole base name is kept in brackets. A name with dots gets no suffix. The .cdi bytes are
    // read as Windows-1252.
    const Case cases[] = {
        {"two values", "lines.webm", "\"Join ideas\",\"Drag from one idea to another.\"\r\n", true, 0, "1. Join ideas",
         "Drag from one idea to another."},
        {"two values on two lines", "lines.webm", "\"Join ideas\"\n\"Drag, then let go.\"\n", false, 2, "3. Join ideas",
         "Drag, then let go."},
        {"one value", "lines.webm", "\"Join ideas\"\r\n", false, 0, "1. Join ideas", "lines"},
        {"an empty information file", "lines.webm", "", false, 0, "1. lines", "lines"},
        {"no information file", "lines.webm", nullptr, true, 1, "2. lines", "lines"},
        {"a page lesson part with information", "p12b.webm", "\"Links\",\"About links.\"", false, 0, "1. Links",
         "About links. (p12)"},
        {"a page lesson part without information", "p12b.webm", nullptr, false, 0, "1. p12b", "p12b (p12b)"},
        {"a page lesson", "p7.webm", "\"Saving\",\"Keep your map.\"", false, 0, "1. Saving", "Keep your map. (p7)"},
        {"another last letter is kept", "p12x.webm", "\"T\",\"D\"", false, 0, "1. T", "D (p12x)"},
        {"dots in the name", "my.first.map.webm", "\"T\",\"D\"", false, 0, "1. T", "D"},
        {"accented Windows-1252", "lines.webm",
         "\"Rejoindre\",\"Reli\xe9 \xe0 une id\xe9"
         "e\"",
         false, 0, "1. Rejoindre", "Reli\u00e9 \u00e0 une id\u00e9e"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir group;
        const QString file = QString::fromUtf8(c.file);
        // The side files are named from the video's base name, the name without its extension.
        const QString base = videos::baseName(file);
        write(group.filePath(file), "x");
        if (c.info)
            write(group.filePath(base + u".cdi"_s), QByteArray(c.info));
        if (c.preview) {
            QImage picture(8, 6, QImage::Format_RGB32);
            picture.fill(Qt::red);
            ASSERT_TRUE(picture.save(group.filePath(base + u".bmp"_s)));
        }
        const videos::VideoRow row = videos::videoRow(group.path(), file, c.index);
        EXPECT_EQ(row.title, QString::fromUtf8(c.title));
        EXPECT_EQ(row.description, QString::fromUtf8(c.description));
        // The preview path is filled in only when the .bmp exists.
        EXPECT_EQ(row.preview, c.preview ? group.filePath(base + u".bmp"_s) : QString());
        EXPECT_EQ(row.video, group.filePath(file));
    }
}

TEST(VideoLibrary, AVideoGoneSinceTheListingHasNoButtonPath)
{
    QTemporaryDir group;
    // A video file that is no longer there gives an empty video path, which is what the list
    // window uses to leave the button without a path.
    EXPECT_TRUE(videos::videoRow(group.path(), u"gone.webm"_s, 0).video.isEmpty());
    // an information file that is a folder, or a huge file, is not a crash
    ASSERT_TRUE(QDir(group.path()).mkdir(u"odd.cdi"_s));
    write(group.filePath(u"odd.webm"_s), "x");
    EXPECT_EQ(videos::videoRow(group.path(), u"odd.webm"_s, 0).title, u"1. odd"_s);
    // A 1 MiB .cdi with no quoted values gives no description, so the base name is used.
    write(group.filePath(u"big.cdi"_s), QByteArray(1 << 20, 'a'));
    write(group.filePath(u"big.webm"_s), "x");
    EXPECT_EQ(videos::videoRow(group.path(), u"big.webm"_s, 0).description, u"big"_s);
}

TEST(VideoLibrary, PipesAndOtherSpecialFilesAreNeverOpened)
{
    // a pipe never gives an end of file: opening one would hang the list
    QTemporaryDir group;
    for (const char *name : {"pipe.webm", "lesson.cdi", "lesson.bmp"})
        ASSERT_EQ(mkfifo(QFile::encodeName(group.filePath(QString::fromLatin1(name))).constData(), 0600), 0);
    write(group.filePath(u"lesson.webm"_s), "x");
    // The pipe named as a video is not listed.
    EXPECT_EQ(videos::videoFiles(group.path()), QStringList{u"lesson.webm"_s});
    const videos::VideoRow row = videos::videoRow(group.path(), u"lesson.webm"_s, 0);
    // The lesson's .cdi and .bmp are pipes, so both are skipped: the title falls back to the base
    // name and there is no preview.
    EXPECT_EQ(row.title, u"1. lesson"_s);
    EXPECT_TRUE(row.preview.isEmpty());
    // A row for the pipe itself has no video path, as for a missing file.
    EXPECT_TRUE(videos::videoRow(group.path(), u"pipe.webm"_s, 0).video.isEmpty());
}

} // namespace
