// The starter clipart: the hand-kept list of pictures, the maker that turns
// it into the clipart folder and the word list, and what the build made of
// the list in the program folder.
#include "format/tagwords.h"
#include "tools/clipartlist.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first, so a test can write a file several levels deep in one
    // call; it returns true only when the file opened and every byte was written.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A first letter a to z, then what a pupil's typed word may hold.
bool isListWord(const QString &word)
{
    // For example "don't" and "ice-cream" pass, while "Dog" and "2cats" fail at their first letter
    // and "big_dog" fails at the underscore.
    return !word.isEmpty() && word.front() >= u'a' && word.front() <= u'z' &&
           std::all_of(word.cbegin(), word.cend(),
                       [](QChar c) { return (c >= u'a' && c <= u'z') || c == u'-' || c == u'\''; });
}

TEST(ClipartList, DamagedListsNameTheLineAndTheFault)
{
    // A minimal valid list: a category line naming its cover picture, then a picture line of name,
    // source path and at least one word.
    const QString good = u"category animals cat\n"
                         u"cat animals/cat.svg cat\n"_s;
    // The base must read without errors, so that each case's single error can only come from the
    // line the case adds or changes.
    ASSERT_TRUE(clipart::readLibrary(good).errors.isEmpty());
    struct Case {
        const char *why;
        QString text;
        QString error;
    };
    const Case cases[] = {
        {"a picture before any category", u"cat animals/cat.svg cat\n"_s + good, u"line 1: "_s},
        {"the cover is no picture of the category", u"category animals dog\ncat animals/cat.svg cat\n"_s,
         u"line 1: \"dog\" is no picture"_s},
        {"a word with a capital", good + u"dog animals/dog.svg Dog\n"_s, u"line 3: \"Dog\""_s},
        {"a word that begins with a digit", good + u"random 2cats\n"_s, u"line 3: \"2cats\""_s},
        {"a name twice in a category", good + u"# the same again\ncat animals/cat2.svg kitten\n"_s,
         u"line 4: \"cat\" is in \"animals\" already"_s},
        {"a category twice", good + u"category animals cat\ncat animals/cat.svg cat\n"_s,
         u"line 3: the category \"animals\" is there already"_s},
        {"a file outside the package", good + u"dog ../dog.svg dog\n"_s, u"line 3: \"../dog.svg\""_s},
        {"a file that is no .svg", good + u"dog animals/dog.png dog\n"_s, u"line 3: \"animals/dog.png\""_s},
        {"a picture without words", good + u"dog animals/dog.svg\n"_s, u"line 3: "_s},
        {"a name that cannot be a file name", good + u"Big_Dog animals/dog.svg dog\n"_s, u"line 3: \"Big_Dog\""_s},
    };
    for (const Case &c : cases) {
        const QStringList errors = clipart::readLibrary(c.text).errors;
        // Exactly one error is required, so one bad line must not set off follow-on errors; all of
        // them are joined into the message for diagnosis, and a failing case ends the test.
        ASSERT_EQ(errors.size(), 1) << c.why << ": " << errors.join(u" | "_s).toStdString();
        EXPECT_TRUE(errors.front().startsWith(c.error)) << c.why << ": " << errors.front().toStdString();
    }
}

TEST(ClipartList, WordsAreSortedAndKeepTheirPicturesInListOrderRandomLast)
{
    // Traced: "dog" is a word of dog, puppy and bear and of the random line, so it gets four
    // entries. "pet" comes from dog and from the random line. Bear's repeated "dog" yields one
    // entry, and the text after "#" on the puppy line adds no words.
    const clipart::ReadLibrary read = clipart::readLibrary(u"category pets dog\n"
                                                           u"random pet dog\n"
                                                           u"dog pets/dog.svg dog pet\n"
                                                           u"puppy pets/puppy.svg puppy dog  # and a dog\n"
                                                           u"category zoo ant\n"
                                                           u"ant zoo/ant.svg ant\n"
                                                           u"bear zoo/bear.svg bear dog dog\n"_s);
    ASSERT_TRUE(read.errors.isEmpty()) << read.errors.join(u" | "_s).toStdString();
    // The word list's first line is the entry count and the rest are sorted
    // word,folder\picture.bmp lines; they are joined here so that a mismatch prints as one
    // readable string.
    const QString lines = clipart::wordListLines(clipart::wordEntries(read.library)).join(u" | "_s);
    // Nine entries: each word's pictures keep list order (pets dog, pets puppy, zoo bear for
    // "dog"), and the random entry pets\*.bmp comes after them. Paths use backslashes and .bmp,
    // not the .svg of the list.
    EXPECT_EQ(lines, (QStringList{u"9"_s, u"ant,zoo\\ant.bmp"_s, u"bear,zoo\\bear.bmp"_s, u"dog,pets\\dog.bmp"_s,
                                  u"dog,pets\\puppy.bmp"_s, u"dog,zoo\\bear.bmp"_s, u"dog,pets\\*.bmp"_s,
                                  u"pet,pets\\dog.bmp"_s, u"pet,pets\\*.bmp"_s, u"puppy,pets\\puppy.bmp"_s}
                          .join(u" | "_s)));
}

// The maker on a package of two pictures: the layout the clipart browser
// reads, and the word list; a package without a listed picture changes
// nothing.
TEST(ClipartMaker, MakesTheLibraryAndItsWordListOrLeavesTheOldOnes)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(u"package"_s);
    const QString program = dir.filePath(u"program"_s);
    // One wide red picture of 200 x 100 and one tall blue one of 50 x 100, so that the preview
    // scaling can be checked on both sides.
    const QByteArray wide = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)"
                            R"(<rect width="200" height="100" fill="#ff0000"/></svg>)";
    const QByteArray tall = R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="100">)"
                            R"(<rect width="50" height="100" fill="#0000ff"/></svg>)";
    ASSERT_TRUE(writeFile(package + u"/red/wide.svg"_s, wide));
    ASSERT_TRUE(writeFile(package + u"/blue/tall.svg"_s, tall));
    const QString list = dir.filePath(u"pictures.txt"_s);
    // The tall picture is listed twice, as "post" in shapes and as "blue" in colours; both copies
    // depend on that one source file, which the failure case below removes.
    ASSERT_TRUE(writeFile(list, "category shapes bar\n"
                                "random shape\n"
                                "bar red/wide.svg bar\n"
                                "post blue/tall.svg post bar\n"
                                "category colours blue\n"
                                "blue blue/tall.svg blue\n"));
    // Leftovers from an older library; after a successful run neither may remain.
    ASSERT_TRUE(writeFile(program + u"/clipart/old/gone.bmp"_s, "old"));
    ASSERT_TRUE(writeFile(program + u"/clipart/old.bmp"_s, "old"));
    // Runs the built maker with the list, package folder and program folder as arguments, and
    // returns its exit code together with its standard error for the failure messages.
    const auto make = [&] {
        QProcess maker;
        // What the system's libraries keep at exit is no fault of the maker.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0"_s);
        maker.setProcessEnvironment(env);
        maker.start(QStringLiteral(MINDLOOM_MAKECLIPART), {list, package, program});
        maker.waitForFinished(60000);
        return std::pair{maker.exitCode(), QString::fromLocal8Bit(maker.readAllStandardError())};
    };
    const auto [made, madeSays] = make();
    ASSERT_EQ(made, 0) << madeSays.toStdString();
    // The library is made anew: nothing of an older one stays.
    EXPECT_FALSE(QFileInfo::exists(program + u"/clipart/old"_s));

    // Each category's preview beside its folder, so that the k-th .bmp of
    // the root stands for the k-th folder.
    const QDir clipartFolder(program + u"/clipart"_s);
    EXPECT_EQ(clipartFolder.entryList(QDir::Files, QDir::Name), (QStringList{u"colours.bmp"_s, u"shapes.bmp"_s}));
    EXPECT_EQ(clipartFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{u"colours"_s, u"shapes"_s}));
    // Each picture is stored under its list name, not its source name, as both .svg and .bmp:
    // "post" comes from tall.svg.
    EXPECT_EQ(QDir(clipartFolder.filePath(u"shapes"_s)).entryList(QDir::Files, QDir::Name),
              (QStringList{u"bar.bmp"_s, u"bar.svg"_s, u"post.bmp"_s, u"post.svg"_s}));
    // The .svg is a byte-for-byte copy of the package file.
    EXPECT_EQ(readAll(clipartFolder.filePath(u"shapes/post.svg"_s)).toUtf8(), tall);
    // Square previews, the picture as large as fits, centred on white.
    const QImage bar(clipartFolder.filePath(u"shapes/bar.bmp"_s));
    // Traced: the 200 x 100 picture scales to 80 x 40 and sits from row 20 to row 59. The centre
    // and the left edge are red, while row 10 above it stays white.
    ASSERT_EQ(bar.size(), QSize(80, 80));
    EXPECT_EQ(bar.pixel(40, 40), qRgb(255, 0, 0));
    EXPECT_EQ(bar.pixel(40, 10), qRgb(255, 255, 255));
    EXPECT_EQ(bar.pixel(10, 40), qRgb(255, 0, 0));
    // The category preview is the cover picture's preview; "bar" is the cover of shapes.
    EXPECT_EQ(QImage(clipartFolder.filePath(u"shapes.bmp"_s)), bar);
    // Colours' cover is "blue", the tall blue picture, so its preview is blue at the centre.
    EXPECT_EQ(QImage(clipartFolder.filePath(u"colours.bmp"_s)).pixel(40, 40), qRgb(0, 0, 255));

    QFile words(program + u"/tagwords.txt"_s);
    ASSERT_TRUE(words.open(QIODevice::ReadOnly));
    // Five entries with CRLF line ends: "bar" from both bar and post, then blue, post and the
    // random "shape", which points at every .bmp of shapes.
    EXPECT_EQ(words.readAll(), "5\r\n"
                               "bar,shapes\\bar.bmp\r\n"
                               "bar,shapes\\post.bmp\r\n"
                               "blue,colours\\blue.bmp\r\n"
                               "post,shapes\\post.bmp\r\n"
                               "shape,shapes\\*.bmp\r\n");
    words.close();

    // A listed picture the package lacks: a clear failure, and the library
    // made before stays whole.
    ASSERT_TRUE(QFile::remove(package + u"/blue/tall.svg"_s));
    const auto [failed, failedSays] = make();
    // Exit code 1, and standard error names both the missing source path and the package to
    // install.
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(failedSays.contains(u"blue/tall.svg"_s)) << failedSays.toStdString();
    EXPECT_TRUE(failedSays.contains(u"openclipart-svg"_s)) << failedSays.toStdString();
    // A file from the first run is still there, so the maker fails before it removes the old
    // library.
    EXPECT_TRUE(QFileInfo::exists(clipartFolder.filePath(u"colours/blue.svg"_s)));
}

// The list in the repository against the installed package, and the
// library that the build made from it beside the program.
class StarterClipart : public testing::Test
{
protected:
    // The repository's list is read once for the whole suite and shared by its tests through the
    // static pointer; the teardown deletes it.
    static void SetUpTestSuite()
    {
        read = new clipart::ReadLibrary(clipart::readLibrary(readAll(QStringLiteral(MINDLOOM_CLIPART_LIST))));
    }
    static void TearDownTestSuite()
    {
        delete read;
        read = nullptr;
    }
    static inline clipart::ReadLibrary *read = nullptr;
    // The build tells the test, through a macro, where the program and the library the build made
    // from the list live.
    const QString programFolder = QStringLiteral(MINDLOOM_PROGRAM_FOLDER);
};

TEST_F(StarterClipart, EveryListedPictureIsInTheInstalledPackage)
{
    // Every later check assumes a list that reads without errors; the errors, one per line, become
    // the failure message.
    ASSERT_TRUE(read->errors.isEmpty()) << read->errors.join(u"\n"_s).toStdString();
    QProcess dpkg;
    // dpkg -L prints the absolute path of each file the package installed, one per line; a
    // non-zero exit means the package is not installed.
    dpkg.start(u"dpkg"_s, {u"-L"_s, u"openclipart-svg"_s});
    ASSERT_TRUE(dpkg.waitForFinished(60000));
    ASSERT_EQ(dpkg.exitCode(), 0) << "openclipart-svg is not installed";
    const QStringList files = QString::fromUtf8(dpkg.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    const QSet<QString> installed(files.cbegin(), files.cend());

    const QList<clipart::Category> &categories = read->library.categories;
    // The starter library must have at least 10 categories, and each must hold between 12 and 40
    // pictures.
    EXPECT_GE(categories.size(), 10);
    for (const clipart::Category &category : categories) {
        EXPECT_GE(category.pictures.size(), 12) << category.name.toStdString();
        EXPECT_LE(category.pictures.size(), 40) << category.name.toStdString();
        for (const clipart::Picture &picture : category.pictures) {
            // A picture's source is relative to the package's svg folder, so it is joined to that
            // folder before the lookup.
            EXPECT_TRUE(installed.contains(u"/usr/share/openclipart/svg/"_s + picture.source))
                << category.name.toStdString() << " " << picture.name.toStdString() << ": "
                << picture.source.toStdString();
        }
    }
}

TEST_F(StarterClipart, TheWordListIsCountedSortedAndPointsAtTheLibrary)
{
    ASSERT_TRUE(read->errors.isEmpty());
    QFile file(programFolder + u"/tagwords.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the build makes the word list beside the program";
    const QByteArray bytes = file.readAll();
    // The lines are split on CRLF, the line end the maker writes.
    const QStringList lines = QString::fromUtf8(bytes).split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Made from the list as it stands.
    EXPECT_EQ(lines, clipart::wordListLines(clipart::wordEntries(read->library)));
    // The first line holds the number of entries that follow, and there must be at least 200 of
    // them.
    EXPECT_EQ(lines.front().toInt(), lines.size() - 1);
    EXPECT_GE(lines.size() - 1, 200);

    const QDir clipartFolder(programFolder + u"/clipart"_s);
    // It starts empty, so the first word always passes the order check.
    QString previous;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString word = lines.at(i).section(u',', 0, 0);
        // Everything after the first comma is the picture reference.
        QString reference = lines.at(i).section(u',', 1);
        EXPECT_TRUE(isListWord(word)) << lines.at(i).toStdString();
        // Each first letter's words stand together, in alphabetical order.
        EXPECT_LE(previous, word) << lines.at(i).toStdString();
        previous = word;
        // The word list uses backslashes; they become slashes for QDir lookups.
        reference.replace(u'\\', u'/');
        if (reference.endsWith(u"/*.bmp"_s)) {
            EXPECT_FALSE(QDir(clipartFolder.filePath(reference.chopped(6))).entryList({u"*.bmp"_s}).isEmpty())
                << lines.at(i).toStdString();
        } else {
            // A single picture needs its .bmp and, with "bmp" chopped to add "svg", its .svg
            // beside it.
            EXPECT_TRUE(QFileInfo(clipartFolder.filePath(reference)).isFile()) << lines.at(i).toStdString();
            EXPECT_TRUE(QFileInfo(clipartFolder.filePath(reference.chopped(3) + u"svg"_s)).isFile())
                << lines.at(i).toStdString();
        }
    }

    // The program's own reader takes every entry and indexes every letter.
    const format::TagWords words = format::loadTagWords(bytes);
    EXPECT_EQ(words.count(), lines.size() - 1);
    // Slot 27 of the reader's index must equal the entry count.
    EXPECT_EQ(words.index[27], words.count());
    // Every picture found for this sentence must come from the animals folder, so no word of it
    // may lead into another category.
    const QStringList dogs = format::picturesFor(words, u"my big dog"_s, QString());
    ASSERT_FALSE(dogs.isEmpty());
    for (const QString &dog : dogs)
        EXPECT_TRUE(dog.startsWith(u"animals\\"_s)) << dog.toStdString();
}

TEST_F(StarterClipart, EachCategoryPreviewStandsBesideItsFolder)
{
    const QDir clipartFolder(programFolder + u"/clipart"_s);
    // Root previews, sorted by name and stripped of ".bmp", must equal the folder names in the
    // same order, one preview for each folder.
    QStringList previews = clipartFolder.entryList({u"*.bmp"_s}, QDir::Files, QDir::Name);
    for (QString &preview : previews)
        preview.chop(4);
    const QStringList folders = clipartFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(previews, folders);
    EXPECT_EQ(folders.size(), read->library.categories.size());
    for (const clipart::Category &category : read->library.categories) {
        const QDir folder(clipartFolder.filePath(category.name));
        // Each category folder holds exactly one .bmp and one .svg per listed picture.
        EXPECT_EQ(folder.entryList({u"*.bmp"_s}, QDir::Files).size(), category.pictures.size());
        EXPECT_EQ(folder.entryList({u"*.svg"_s}, QDir::Files).size(), category.pictures.size());
        // QImage comparison is pixel by pixel: the root preview must be exactly the cover's .bmp.
        EXPECT_EQ(QImage(folder.filePath(category.cover + u".bmp"_s)),
                  QImage(clipartFolder.filePath(category.name + u".bmp"_s)))
            << category.name.toStdString();
    }
}

} // namespace
