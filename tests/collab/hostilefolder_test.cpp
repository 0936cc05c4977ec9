// A shared folder is written by every pupil's copy of the program, and by
// anybody else who can reach it. Whatever lies there, a copy reading it must
// not crash, hang or swell, must show the sane records, must keep absurd
// values within the page, and must never touch a file outside the folder.

#include "app/program.h"
#include "collab/changepoll.h"
#include "map/ideas.h"
#include "map/links.h"
#include "platform/fonts.h"
#include "storage/pictures.h"
#include "storage/recordformat.h"
#include "storage/records.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The page size every Copy gives its view. expectSane requires each idea centre to lie within 0 to
// 800 across and 0 to 600 down, edges included. The off-page case expects clamped centres exactly
// on these edges, for example (0, 600) and (800, 0).
constexpr QSize kPage{800, 600};

// Every file, folder and link under the root, with what it holds, except
// the program's own folder (its error log may grow).
QMap<QString, QByteArray> snapshot(const QString &root)
{
    // Keys are paths relative to the root, so two snapshots of the same tree compare equal. QMap
    // keeps the keys sorted, so EXPECT_EQ compares the two maps entry by entry in a stable order.
    QMap<QString, QByteArray> found;
    // Hidden and System list dotfiles, fifos and other special files too. Without FollowSymlinks,
    // a link to a folder is listed but not entered, so the walk never leaves the root.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        // This is a prefix test on the relative path, so any entry whose path begins with that
        // word is left out, not only the program's folder.
        if (relative.startsWith(u"program"))
            continue;
        // Links are tested before isDir and isFile, because those two follow the link. Recording
        // only the target text means the snapshot never opens what a link points at. The
        // LinksPipes case links n12.txt to /dev/zero, and reading that through the link would
        // never end.
        if (info.isSymLink()) {
            found[relative] = "link to " + info.symLinkTarget().toUtf8();
        } else if (info.isDir()) {
            found[relative] = "folder";
        } else if (info.isFile()) {
            QFile file(info.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
            // A SHA-1 hex digest stands for the contents, so changed bytes show up as a changed
            // value without the map holding whole files.
            found[relative] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
        } else {
            // Fifos and other non-regular entries are recorded by kind and never opened. Opening a
            // fifo for reading would block until a writer appears.
            found[relative] = "special";
        }
    }
    return found;
}

// The 17 values of a sane idea record, as quoted lines; `raw` puts a value
// in place of line n (1 to 17) exactly as given.
QByteArray ideaRecord(const QString &text, std::initializer_list<std::pair<int, QByteArray>> raw = {})
{
    // Values are 1-based record lines. The cases bear out these positions: 1 is the text; 4 and 5
    // are fractions of the page width and height; 6 and 7 are the picture flag and path; 8 and 9
    // are picture sizes; 11 is the back colour; 13 and 14 are the font name and size; 15 the
    // notes; 16 the owner; 17 the linked file. For example, n2's 0.75 and 0.5 give the centre
    // (600, 300).
    QList<QByteArray> values = {text.toUtf8(), "58",       "37", "0.5",   "0.5", "False", "",    "48", "48",
                                "True",        "16777215", "0",  "Arial", "14",  "",      "Sam", ""};
    // A line number must be between 1 and 17, since it indexes the 17-element list.
    for (const auto &[line, value] : raw)
        values[line - 1] = value;
    QByteArray bytes;
    // Each value is wrapped in double quotes and ended with CRLF, with no escaping. A value
    // holding a quote, a CRLF or control bytes therefore lands in the file as given, which is how
    // the cases plant broken records.
    for (const QByteArray &value : values)
        bytes += '"' + value + "\"\r\n";
    return bytes;
}

// A link record is five quoted CRLF lines: the two end tags, the colour, the arrow state and the
// owner. The defaults make a sane link from end1 to end2.
QByteArray linkRecord(const QByteArray &end1, const QByteArray &end2, const QByteArray &colour = "255",
                      const QByteArray &arrow = "1", const QByteArray &owner = "Sam")
{
    // Like ideaRecord, nothing is escaped, so a value with CRLF or a quote breaks the line
    // structure exactly as a hostile writer would.
    return '"' + end1 + "\"\r\n\"" + end2 + "\"\r\n\"" + colour + "\"\r\n\"" + arrow + "\"\r\n\"" + owner + "\"\r\n";
}

// Shorthand used as put(path, bytes) to write a whole file.
constexpr auto put = testsupport::writeFile;

// One pupil's copy of the program in a shared map, with a root that holds
// the program's folder, the shared folder and files beside it.
class Copy
{
public:
    // Members are initialised in declaration order: m_root, then shared, then program. The program
    // is declared last, so it is built with the program folder path after both strings exist.
    explicit Copy(const QString &root)
        : m_root(root), shared(QDir(root).filePath(u"shared"_s)), program(QDir(root).filePath(u"program"_s))
    {
        // Creates root/shared, and the root itself if missing, before any marker or record is
        // written into it.
        QDir().mkpath(shared);
        platform::installFontSubstitutions();
        // Settings are read first, so the assignments below override whatever the settings file
        // sets for the folder, page and mode.
        program.readSettingsFile();
        program.seedRandom();
        program.workingFolder().path = shared;
        // Taken from the settings just read, so this step must come after readSettingsFile.
        program.workingFolder().localDataFolder = program.settings().DataPath;
        program.view().pageSize = kPage;
        program.access().sharedMode = true;
        // Markers go into the shared folder before any test files are added. They are part of the
        // snapshot the tests compare, so they count as existing files.
        app::Program::writeSharedMarkers(shared);
        program.pollSchedule().setWanted(true);
    }

    // Paths inside the shared folder, where the copy looks for records.
    QString inShared(const QString &name) const { return QDir(shared).filePath(name); }
    // Paths in the root beside the shared folder, outside it. These serve as targets of links and
    // of pictures the copy must only read.
    QString beside(const QString &name) const { return QDir(m_root).filePath(name); }

    // Returns null when the tag's slot is not in use, so ASSERT_TRUE(c.idea(tag)) means the idea
    // is shown.
    const map::Idea *idea(const QString &tag)
    {
        const int slot = program.ideas().ideaByTag(tag);
        return program.ideas().inUse(slot) ? program.ideas().idea(slot) : nullptr;
    }
    // A link that exists but is not visible counts as absent, like one never read.
    const map::Link *link(const QString &name)
    {
        const map::Link *l = program.links().link(program.links().linkByName(name));
        return l && l->visible ? l : nullptr;
    }
    // What moving the map or editing every idea and link would write.
    void saveEverything()
    {
        // Idea slots run from 1 to numideas inclusive, with unused slots possibly between.
        for (int slot = 1; slot <= program.ideas().numideas(); ++slot) {
            if (program.ideas().inUse(slot))
                program.document().writeIdeaRecord(program.ideas().idea(slot)->tag);
        }
        for (int slot = 1; slot <= program.links().numlinks(); ++slot) {
            // The visibility filter in link() means only shown links are written back, matching
            // what the user could edit.
            if (link(program.links().link(slot)->name))
                program.document().writeLinkRecord(program.links().link(slot)->name);
        }
    }

private:
    QString m_root;

public:
    const QString shared;
    app::Program program;
};

// One hostile-folder scenario. put runs after the base records n1, n2 and c3 are written. check
// runs after the polls and the common sanity checks.
struct Case {
    const char *name;
    // Puts the case's files into (and beside) the shared folder.
    std::function<void(Copy &)> put;
    // Checks what the copy shows once it has read the folder.
    std::function<void(Copy &)> check;
};

// Lets googletest print a failing parameter by its case name instead of dumping its bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// An idea shown with its values kept within reason.
void expectSane(const map::Idea &i)
{
    // The range check includes both edges, because ideas placed off the page are expected to land
    // exactly on 0, 800 or 600.
    const QPointF centre = i.rect().center();
    EXPECT_TRUE(centre.x() >= 0 && centre.x() <= kPage.width() && centre.y() >= 0 && centre.y() <= kPage.height())
        << centre.x() << ", " << centre.y();
    // 4096 is also the picture width the HugeSizes case expects when it asks for 2147483648.
    EXPECT_LE(i.frame.width(), 4096);
    const storage::FieldBounds &most = storage::kFieldBounds;
    EXPECT_LE(i.frame.height(), 100 + 16 + most.pictureHeight.most);
    // The font size must fall within the bounds table's range. The HugeSizes case expects 32 for a
    // request of 2147483648 and 8 for a request of 4.
    EXPECT_TRUE(most.fontSize.holds(i.frame.ideaFontSize())) << i.frame.ideaFontSize();
    EXPECT_LE(i.frame.text().size(), most.textChars);
    EXPECT_LE(i.frame.notes.size(), most.notesChars);
    EXPECT_LE(i.frame.owner.size(), most.nameChars);
    EXPECT_TRUE(i.frame.picture.width() <= storage::kIdeaPictureBounds.width()
                && i.frame.picture.height() <= storage::kIdeaPictureBounds.height())
        << i.frame.picture.width() << " x " << i.frame.picture.height();
    // Text and owner must hold no C0 control (below 0x20, tab included) and no DEL or C1 control
    // (0x7F to 0x9F). The control-character cases expect each such character to show as a space.
    for (const QString *text : {&i.frame.text(), &i.frame.owner}) {
        for (QChar c : *text)
            EXPECT_FALSE(c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) << int(c.unicode());
    }
}

// The picture path of idea n: "WORK", then "./" n - 9 times, then "x.png".
QString spelling(int n)
{
    // Each n names the same file under a different spelling. n = 10 gives "WORK./x.png", n = 12
    // gives "WORK./././x.png" and n = 249 gives 240 repetitions of "./".
    return u"WORK"_s + u"./"_s.repeated(n - 9) + u"x.png"_s;
}

// Ideas `first` up to `end` show one picture of that size, decoded once,
// and keep the paths their records name. A large picture is decoded aside:
// until it is ready the ideas show none.
void expectOnePicture(Copy &c, int first, int end, const std::function<QString(int)> &pathOf, QSize size)
{
    // The first idea must exist and, just after reading, show no picture, because decoding happens
    // aside.
    ASSERT_TRUE(c.idea(u"n%1"_s.arg(first)));
    EXPECT_TRUE(c.idea(u"n%1"_s.arg(first))->frame.picture.isNull());
    // qWaitFor keeps processing events while it waits, up to 60 seconds, for decoding to finish.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c.program.document().picturesDecoding(); }, 60000));
    const QImage picture = c.idea(u"n%1"_s.arg(first))->frame.picture;
    EXPECT_EQ(picture.size(), size);
    for (int n = first; n < end; ++n) {
        const map::Idea *i = c.idea(u"n%1"_s.arg(n));
        ASSERT_TRUE(i) << n;
        // The path stays as the record spelled it, not normalised, so writing the idea back
        // reproduces its record.
        EXPECT_EQ(i->frame.picRelFileName, pathOf(n));
        // Equal cacheKeys mean every idea shares one QImage's data, so the file was decoded once
        // for all of them.
        EXPECT_EQ(i->frame.picture.cacheKey(), picture.cacheKey()) << n;
    }
}

std::vector<Case> cases()
{
    // These are captured by value in the lambdas, because the Case objects outlive this call. A
    // reference capture would dangle.
    const QByteArray tenThousand(10000, 'w');
    const QByteArray tenMegabytes(10 * 1024 * 1024, 'x');
    return {
        {"HugeSizesAndFont",
         [](Copy &c) {
             // The values overflow every range: 1e300 and -1e300 for the position, 2147483648 (one
             // past the largest 32-bit int) for a picture width and the font size, and 99999999999
             // for the height.
             put(c.inShared(u"n10.txt"_s), ideaRecord(u"big"_s, {{2, "1e300"},
                                                                 {3, "-1e300"},
                                                                 {6, "True"},
                                                                 {8, "2147483648"},
                                                                 {9, "99999999999"},
                                                                 {14, "2147483648"}}));
             // A font size of 4 is below the smallest allowed and is expected to show as 8.
             put(c.inShared(u"n11.txt"_s), ideaRecord(u"tiny"_s, {{14, "4"}}));
         },
         [](Copy &c) {
             const map::Idea *i = c.idea(u"n10"_s);
             ASSERT_TRUE(i);
             // Sizes beyond their range are expected to clamp to the top of it (32 and 4096),
             // except the height, which stays at the record's usual 48.
             EXPECT_EQ(i->frame.ideaFontSize(), 32);
             EXPECT_EQ(i->frame.picWidth(), 4096);
             EXPECT_EQ(i->frame.picHeight(), 48);
             // the smallest size on the list, not the default one
             ASSERT_TRUE(c.idea(u"n11"_s));
             EXPECT_EQ(c.idea(u"n11"_s)->frame.ideaFontSize(), 8);
         }},
        {"FontSizeBelowOneTakesTheDefault",
         [](Copy &c) {
             // Set before the polls read the record, so that a negative size can be seen to take
             // this default rather than the one from the settings file.
             c.program.settings().defaultFontSize = 18;
             put(c.inShared(u"n10.txt"_s), ideaRecord(u"small"_s, {{14, "-14"}}));
         },
         [](Copy &c) {
             ASSERT_TRUE(c.idea(u"n10"_s));
             EXPECT_EQ(c.idea(u"n10"_s)->frame.ideaFontSize(), 18);
         }},
        {"PositionsOffThePageLandOnItsEdge",
         [](Copy &c) {
             put(c.inShared(u"n10.txt"_s), ideaRecord(u"a"_s, {{4, "-5"}, {5, "1e300"}}));
             put(c.inShared(u"n11.txt"_s), ideaRecord(u"b"_s, {{4, "1e39"}, {5, "-1e39"}}));
             put(c.inShared(u"n12.txt"_s), ideaRecord(u"c"_s, {{4, "NaN"}, {5, "-inf"}}));
         },
         [](Copy &c) {
             // Expected clamping: x -5 gives 0 and y 1e300 gives 600. 1e39 is beyond the float
             // range and goes to 800 and 0. NaN and -inf both end at 0.
             const std::pair<QString, QPoint> centres[] = {
                 {u"n10"_s, {0, 600}}, {u"n11"_s, {800, 0}}, {u"n12"_s, {0, 0}}};
             for (const auto &[tag, centre] : centres) {
                 ASSERT_TRUE(c.idea(tag)) << tag.toStdString();
                 EXPECT_EQ(c.program.ideas().ideaCentre(c.program.ideas().ideaByTag(tag)), centre) << tag.toStdString();
             }
         }},
        {"TenThousandCharacterTextShownCut",
         [tenThousand](Copy &c) { put(c.inShared(u"n10.txt"_s), ideaRecord(QString::fromLatin1(tenThousand))); },
         [](Copy &c) {
             // Ten thousand characters are shown cut: more than 100 but fewer than 10000 are kept,
             // all of them 'w', and the frame still grows past 3000 pixels wide.
             const map::Idea *i = c.idea(u"n10"_s);
             ASSERT_TRUE(i);
             EXPECT_GT(i->frame.text().size(), 100);
             EXPECT_LT(i->frame.text().size(), 10000);
             EXPECT_EQ(i->frame.text(), QString(i->frame.text().size(), u'w'));
             EXPECT_GT(i->frame.width(), 3000);
         }},
        {"FewButWideCharactersShownCut",
         [](Copy &c) { put(c.inShared(u"n10.txt"_s), ideaRecord(QString(250, u'W'), {{14, "32"}})); },
         [](Copy &c) {
             // Only 250 wide 'W' characters at size 32 are still cut to fewer than 250, so the cut
             // depends on shown width, not only on character count.
             const map::Idea *i = c.idea(u"n10"_s);
             ASSERT_TRUE(i);
             EXPECT_GT(i->frame.text().size(), 50);
             EXPECT_LT(i->frame.text().size(), 250);
             EXPECT_GT(i->frame.width(), 3000);
         }},
        {"TenMegabyteTextOrNotesSkipped",
         [tenMegabytes](Copy &c) {
             // Ten megabytes in the text or the notes is expected to drop the whole record, unlike
             // the 100000-character notes below, which are cut.
             put(c.inShared(u"n10.txt"_s), ideaRecord(QString::fromLatin1(tenMegabytes)));
             put(c.inShared(u"n11.txt"_s), ideaRecord(u"notes"_s, {{15, tenMegabytes}}));
         },
         [](Copy &c) {
             EXPECT_FALSE(c.idea(u"n10"_s));
             EXPECT_FALSE(c.idea(u"n11"_s));
         }},
        {"LongNotesCut",
         [](Copy &c) {
             // 100000 characters of notes are kept as exactly notesChars of them, taken from the
             // start.
             put(c.inShared(u"n10.txt"_s), ideaRecord(u"notes"_s, {{15, QByteArray(100000, 'n')}}));
         },
         [](Copy &c) {
             ASSERT_TRUE(c.idea(u"n10"_s));
             EXPECT_EQ(c.idea(u"n10"_s)->frame.notes, QString(storage::kFieldBounds.notesChars, u'n'));
         }},
        {"OwnerWithQuotesAndControlCharacters",
         [](Copy &c) {
             // Each of CR, LF and the two control bytes is expected to become one space: "Sam",
             // two spaces, "X", two spaces, then the rest.
             put(c.inShared(u"n10.txt"_s), ideaRecord(u"a"_s, {{16, "Sam\r\nX\x07\x1b[2J"}}));
             // The quotes are not escaped, so the quoted line ends at the first inner quote and
             // the owner shows as "Sam ".
             put(c.inShared(u"n11.txt"_s), ideaRecord(u"b"_s, {{16, "Sam \"the\" man"}}));
             // The tab and the 0x01 byte each become a space, giving "tab here ".
             put(c.inShared(u"n12.txt"_s), ideaRecord(u"tab\there\x01"_s));
         },
         [](Copy &c) {
             ASSERT_TRUE(c.idea(u"n10"_s) && c.idea(u"n11"_s) && c.idea(u"n12"_s));
             EXPECT_EQ(c.idea(u"n10"_s)->frame.owner, u"Sam  X  [2J");
             EXPECT_EQ(c.idea(u"n11"_s)->frame.owner, u"Sam ");
             EXPECT_EQ(c.idea(u"n12"_s)->frame.text(), u"tab here ");
         }},
        {"NamesAndPathsWithControlCharactersDropped",
         [](Copy &c) {
             // A picture path and a linked-file path with control characters are dropped whole
             // rather than patched, while the font name still shows as "Arial".
             put(c.inShared(u"n10.txt"_s),
                 ideaRecord(u"a"_s, {{6, "True"}, {7, "WORKn1.bmp\r\n"}, {13, "Arial\x01"}, {17, "/tmp/x\x1b"}}));
         },
         [](Copy &c) {
             const map::Idea *i = c.idea(u"n10"_s);
             ASSERT_TRUE(i);
             EXPECT_EQ(i->frame.picRelFileName, QString());
             EXPECT_EQ(i->frame.linkedFile, QString());
             EXPECT_EQ(i->frame.ideaFontName(), u"Arial");
         }},
        {"PicturesOutsideTheFolderAreOnlyRead",
         [](Copy &c) {
             // An 8 by 8 picture saved in the root, outside the shared folder, as the target of
             // the n10 case.
             QImage picture(8, 8, QImage::Format_RGB32);
             picture.fill(Qt::red);
             ASSERT_TRUE(picture.save(c.beside(u"outside.png"_s)));
             // A fifo named like a picture. Opening it for reading would block with no writer.
             ASSERT_EQ(::mkfifo(QFile::encodeName(c.inShared(u"pipe.bmp"_s)).constData(), 0600), 0);
             // These are, in order: a whole absolute path outside the folder, a fifo in the
             // folder, a device, a bare name that is not a whole path, and a WORK token that
             // climbs out of the folder with "..".
             const std::pair<const char *, QByteArray> pictures[] = {{"n10.txt", c.beside(u"outside.png"_s).toUtf8()},
                                                                     {"n11.txt", "WORKpipe.bmp"},
                                                                     {"n12.txt", "/dev/zero"},
                                                                     {"n13.txt", "outside.png"},
                                                                     {"n14.txt", "WORK../outside.png"}};
             for (const auto &[file, token] : pictures)
                 put(c.inShared(QString::fromLatin1(file)), ideaRecord(u"pic"_s, {{6, "True"}, {7, token}}));
         },
         [](Copy &c) {
             ASSERT_TRUE(c.idea(u"n10"_s));
             EXPECT_FALSE(c.idea(u"n10"_s)->frame.picture.isNull());
             // The absolute path is kept as given. The snapshot check in the test body ensures the
             // outside file was only read.
             EXPECT_EQ(c.idea(u"n10"_s)->frame.picRelFileName, c.beside(u"outside.png"_s));
             // a pipe, a device, a path that is not whole and a token that
             // climbs out of its folder show no picture
             for (const QString &tag : {u"n11"_s, u"n12"_s, u"n13"_s, u"n14"_s}) {
                 ASSERT_TRUE(c.idea(tag)) << tag.toStdString();
                 EXPECT_TRUE(c.idea(tag)->frame.picture.isNull()) << tag.toStdString();
                 EXPECT_EQ(c.idea(tag)->frame.picRelFileName, QString()) << tag.toStdString();
             }
         }},
        {"PictureBombDecodedOnceAtTheSizeShown",
         [](Copy &c) {
             // 5000 by 5000 pixels of one colour: a small file, 100 MB decoded
             QImage bomb(5000, 5000, QImage::Format_RGB32);
             bomb.fill(Qt::red);
             // The PNG stays small on disk because it is one colour throughout.
             ASSERT_TRUE(bomb.save(c.inShared(u"bomb.png"_s)));
             // Thirty ideas, n10 to n39, all name the same large picture.
             for (int n = 10; n < 40; ++n)
                 put(c.inShared(u"n%1.txt"_s.arg(n)), ideaRecord(u"bomb"_s, {{6, "True"}, {7, "WORKbomb.png"}}));
         },
         [](Copy &c) {
             // The copy is expected to cap QImageReader's allocation limit, which is measured in
             // megabytes, at the storage bound.
             EXPECT_EQ(QImageReader::allocationLimit(), storage::kPictureAllocationMb);
             // The picture is expected at the record's 48 by 48, shared by all 30 ideas.
             expectOnePicture(c, 10, 40, [](int) { return u"WORKbomb.png"_s; }, {48, 48});
         }},
        {"OnePictureUnderManySpellingsDecodedOnce",
         [](Copy &c) {
             // A 1500 by 1000 picture is expected at 72 by 48, keeping its 3:2 shape at a height
             // of 48.
             QImage large(1500, 1000, QImage::Format_RGB32);
             large.fill(Qt::blue);
             ASSERT_TRUE(large.save(c.inShared(u"x.png"_s)));
             // 240 ideas, n10 to n249, each reaching x.png through a different spelling.
             for (int n = 10; n < 250; ++n)
                 put(c.inShared(u"n%1.txt"_s.arg(n)), ideaRecord(u"x"_s, {{6, "True"}, {7, spelling(n).toUtf8()}}));
         },
         [](Copy &c) { expectOnePicture(c, 10, 250, spelling, {72, 48}); }},
        {"FileNamesThatAreNoRecordNames",
         [](Copy &c) {
             // None of these names is read as a record. Some are not digits, some are too long,
             // some have the wrong case, spaces, dots or signs, and some have path separators or
             // extra parts.
             const QString names[] = {u"nabc.txt"_s,       u"n1234567890123456789012345678901234567890.txt"_s,
                                      u"N11.txt"_s,        u"n12.TXT"_s,
                                      u"n1 3.txt"_s,       u"n..txt"_s,
                                      u"n-1.txt"_s,        u"n1=2.txt"_s,
                                      u"n..\\..\\x.txt"_s, u"c1=n1-n2.txt"_s,
                                      u"cx.txt"_s};
             for (const QString &name : names)
                 put(c.inShared(name), name.startsWith(u'c') ? linkRecord("n1", "n2") : ideaRecord(name));
         },
         [](Copy &c) {
             // Two ideas and one link are only the base n1, n2 and c3 that the test body writes.
             EXPECT_EQ(c.program.ideas().numideas(), 2);
             EXPECT_EQ(c.program.links().numlinks(), 1);
         }},
        {"LinksPipesAndFoldersUnderRecordNames",
         [](Copy &c) {
             // The valid records are placed beside the folder, so a link to them would be read
             // only if links were followed.
             put(c.beside(u"outside.txt"_s), ideaRecord(u"outside"_s));
             put(c.beside(u"outsidelink.txt"_s), linkRecord("n1", "n2"));
             ASSERT_TRUE(QFile::link(c.beside(u"outside.txt"_s), c.inShared(u"n10.txt"_s)));
             ASSERT_TRUE(QFile::link(c.beside(u"outsidelink.txt"_s), c.inShared(u"c11.txt"_s)));
             // Record names that are links to outside files or to a device, fifos, and a folder:
             // none of these is read.
             ASSERT_TRUE(QFile::link(u"/dev/zero"_s, c.inShared(u"n12.txt"_s)));
             ASSERT_EQ(::mkfifo(QFile::encodeName(c.inShared(u"n13.txt"_s)).constData(), 0600), 0);
             ASSERT_EQ(::mkfifo(QFile::encodeName(c.inShared(u"c14.txt"_s)).constData(), 0600), 0);
             ASSERT_TRUE(QDir().mkpath(c.inShared(u"n15.txt"_s)));
         },
         [](Copy &c) {
             EXPECT_EQ(c.program.ideas().numideas(), 2);
             EXPECT_EQ(c.program.links().numlinks(), 1);
         }},
        {"EmptyBinaryAndTruncatedFiles",
         [](Copy &c) {
             // Bodies for the empty, binary and truncated cases, built in turn below.
             const QByteArray whole = ideaRecord(u"whole"_s);
             put(c.inShared(u"n10.txt"_s), QByteArray());
             // The length is given explicitly because the bytes contain NULs, which would end a C
             // string early.
             put(c.inShared(u"n11.txt"_s), QByteArray("\x00\xff\xfe\x13\"\x10garbage\x00\"", 15));
             put(c.inShared(u"n12.txt"_s), whole.left(whole.indexOf("Arial") + 2));
             put(c.inShared(u"c13.txt"_s), QByteArray());
             put(c.inShared(u"c14.txt"_s), QByteArray("\x00\xff\xfe\x13\"\x10garbage\x00\"", 15));
             // cut inside its second line: read as far as it goes
             put(c.inShared(u"c15.txt"_s), "\"n1\"\r\n\"n2");
         },
         [](Copy &c) {
             // Only the base n1 and n2 remain: the empty, binary and cut idea records are all
             // refused.
             EXPECT_EQ(c.program.ideas().numideas(), 2);
             EXPECT_FALSE(c.link(u"c13"_s));
             EXPECT_FALSE(c.link(u"c14"_s));
             ASSERT_TRUE(c.link(u"c15"_s));
             EXPECT_EQ(c.link(u"c15"_s)->colour, 0);
             EXPECT_EQ(c.link(u"c15"_s)->arrowState, u"n2");
         }},
        {"LinksWithMissingOrForeignEnds",
         [](Copy &c) {
             // Five links, only c10 expected to show. c10 names an idea that does not exist. c11
             // joins n1 to itself. c12 has a path as an end. c13 has a compound end. c14 has a
             // single line.
             put(c.inShared(u"c10.txt"_s), linkRecord("n1", "n404"));
             put(c.inShared(u"c11.txt"_s), linkRecord("n1", "n1"));
             put(c.inShared(u"c12.txt"_s), linkRecord("../../x", "n1"));
             put(c.inShared(u"c13.txt"_s), linkRecord("n1", "n2-n3"));
             put(c.inShared(u"c14.txt"_s), "\"n1\"\r\n");
         },
         [](Copy &c) {
             ASSERT_TRUE(c.link(u"c10"_s));
             // A link to an unknown end is kept, but marked as not having both ends known.
             EXPECT_FALSE(c.link(u"c10"_s)->endsKnown);
             for (const QString &name : {u"c11"_s, u"c12"_s, u"c13"_s, u"c14"_s})
                 EXPECT_FALSE(c.link(name)) << name.toStdString();
         }},
        {"LinkValuesKeptWithinReason",
         [](Copy &c) {
             // c10 has a negative colour, a 1e300 arrow state and an owner with CRLF. c11 has a
             // colour past 32 bits and arrow state 2147483647. c12 has 100000 zeros as its arrow
             // state. c13 has ten megabytes of colour.
             put(c.inShared(u"c10.txt"_s), linkRecord("n2", "n1", "-1", "1e300", "A\r\nB"));
             put(c.inShared(u"c11.txt"_s), linkRecord("n2", "n1", "99999999999", "2147483647"));
             put(c.inShared(u"c12.txt"_s), linkRecord("n2", "n1", "0", QByteArray(100000, '0')));
             put(c.inShared(u"c13.txt"_s), linkRecord("n2", "n1", QByteArray(10 * 1024 * 1024, '1')));
         },
         [](Copy &c) {
             ASSERT_TRUE(c.link(u"c10"_s) && c.link(u"c11"_s) && c.link(u"c12"_s));
             // Out-of-range colours fall back to the settings' default line colour, and
             // out-of-range arrow states to "1".
             EXPECT_EQ(c.link(u"c10"_s)->colour, c.program.settings().defaultLineColour);
             EXPECT_EQ(c.link(u"c10"_s)->arrowState, u"1");
             EXPECT_EQ(c.link(u"c10"_s)->owner, u"A  B");
             EXPECT_EQ(c.link(u"c11"_s)->colour, c.program.settings().defaultLineColour);
             EXPECT_EQ(c.link(u"c11"_s)->arrowState, u"1");
             // 100000 zeros are read as the value zero, so the arrow state is "0" rather than
             // refused.
             EXPECT_EQ(c.link(u"c12"_s)->arrowState, u"0");
             EXPECT_FALSE(c.link(u"c13"_s)) << "ten megabytes";
         }},
        {"OlderRecordsStillRead",
         [](Copy &c) {
             // Windows-1252, LF line ends, unquoted numbers
             put(c.inShared(u"n10.txt"_s), "\"Caf\xE9\"\n70\n37\n0.25\n0.75\nFalse\n\"\"\n48\n48\nTrue\n65535\n0\n"
                                           "\"Arial\"\n14\n\"\"\n\"\"\n\"\"\n");
             // An older link of only its two ends, which is expected to read with both ends known.
             // A one-line link, as in c14 above, is refused.
             put(c.inShared(u"c11.txt"_s), "\"n10\"\r\n\"n1\"\r\n");
         },
         [](Copy &c) {
             ASSERT_TRUE(c.idea(u"n10"_s));
             // The byte 0xE9 read as Windows-1252 gives é.
             EXPECT_EQ(c.idea(u"n10"_s)->frame.text(), u"Caf\u00e9");
             EXPECT_EQ(c.idea(u"n10"_s)->frame.backColour, 65535);
             // Fractions 0.25 and 0.75 of the 800 by 600 page give the centre (200, 450).
             EXPECT_EQ(c.program.ideas().ideaCentre(c.program.ideas().ideaByTag(u"n10"_s)), QPoint(200, 450));
             ASSERT_TRUE(c.link(u"c11"_s));
             EXPECT_TRUE(c.link(u"c11"_s)->endsKnown);
         }},
    };
}

// root is a fixture member, so it is destroyed after the test body's Copy. The program is gone
// before the temporary folder is removed.
class HostileFolder : public testing::TestWithParam<Case>
{
protected:
    QTemporaryDir root;
};

TEST_P(HostileFolder, SaneRecordsShownAbsurdOnesSkippedOrKeptInReason)
{
    Copy copy(root.path());
    // Base records every case shares. The fractions 0.25 and 0.75 put n1 at x 200 and n2 at x 600.
    put(copy.inShared(u"n1.txt"_s), ideaRecord(u"sun"_s, {{4, "0.25"}}));
    put(copy.inShared(u"n2.txt"_s), ideaRecord(u"moon"_s, {{4, "0.75"}}));
    put(copy.inShared(u"c3.txt"_s), linkRecord("n1", "n2"));
    // A failed ASSERT inside the case's put lambda only returns from that lambda, so the fatal
    // failure has to be checked here.
    GetParam().put(copy);
    if (HasFatalFailure())
        return;
    // Taken after every planted file exists and before any reading, so a change made by reading
    // shows up as a difference.
    const QMap<QString, QByteArray> before = snapshot(root.path());

    // start-up reads the folder in, then the poll runs; the second poll
    // meets every refused file again
    copy.program.changePoll().lookForNewNodeData();
    copy.program.changePoll().lookForNewLineData();
    copy.program.changePoll().poll();
    copy.program.changePoll().poll();

    ASSERT_TRUE(copy.idea(u"n1"_s) && copy.idea(u"n2"_s));
    EXPECT_EQ(copy.idea(u"n1"_s)->frame.text(), u"sun");
    EXPECT_EQ(copy.program.ideas().ideaCentre(copy.program.ideas().ideaByTag(u"n2"_s)), QPoint(600, 300));
    ASSERT_TRUE(copy.link(u"c3"_s));
    EXPECT_TRUE(copy.link(u"c3"_s)->endsKnown);
    // Every shown idea, the case's own included, must pass the common limits.
    for (int slot = 1; slot <= copy.program.ideas().numideas(); ++slot) {
        if (copy.program.ideas().inUse(slot))
            expectSane(*copy.program.ideas().idea(slot));
    }
    GetParam().check(copy);
    // a reader never changes a file
    EXPECT_EQ(snapshot(root.path()), before);

    // writing every idea and link back touches their own records only
    copy.saveEverything();
    // Records of shown ideas and of every link slot are removed from the comparison. For keys that
    // existed before, the old value is put back, so only those records may differ. Any other
    // changed, added or deleted file still fails.
    QMap<QString, QByteArray> after = snapshot(root.path());
    for (int slot = 1; slot <= copy.program.ideas().numideas(); ++slot) {
        if (copy.program.ideas().inUse(slot))
            after.remove(u"shared/"_s + copy.program.ideas().idea(slot)->tag + u".txt"_s);
    }
    for (int slot = 1; slot <= copy.program.links().numlinks(); ++slot)
        after.remove(u"shared/"_s + copy.program.links().link(slot)->name + u".txt"_s);
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            after[it.key()] = it.value(); // a record written back
    }
    EXPECT_EQ(after, before);
}

// Each case's CamelCase name becomes the test name, which googletest requires to be letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Records, HostileFolder, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &param) { return std::string(param.param.name); });

TEST(HostileFolderTables, FullTablesWaitForAFreeSlot)
{
    QTemporaryDir root;
    Copy copy(root.path());
    // 300 ideas and 300 links. Each link cn runs from n1 to n(n+1), so c300 names n301, which does
    // not exist.
    for (int n = 1; n <= 300; ++n) {
        put(copy.inShared(u"n%1.txt"_s.arg(n)), ideaRecord(u"idea %1"_s.arg(n)));
        put(copy.inShared(u"c%1.txt"_s.arg(n)), linkRecord("n1", 'n' + QByteArray::number(n + 1)));
    }
    copy.program.changePoll().poll();
    copy.program.changePoll().poll();
    // The tables fill at 255 entries each, and the rest wait unread.
    EXPECT_EQ(copy.program.ideas().numideas(), 255);
    EXPECT_EQ(copy.program.links().numlinks(), 255);

    // a record deleted by another copy frees a slot for one that waited
    const QString last = copy.program.ideas().idea(255)->tag;
    ASSERT_TRUE(QFile::remove(copy.inShared(last + u".txt"_s)));
    copy.program.changePoll().poll();
    // It leaves once it is still missing a moment later.
    QTest::qWait(collab::ChangePoll::kGoneAfterMs + 100);
    copy.program.changePoll().poll();
    copy.program.changePoll().poll();
    int inUse = 0;
    for (int slot = 1; slot <= 255; ++slot)
        inUse += copy.program.ideas().inUse(slot) ? 1 : 0;
    EXPECT_EQ(inUse, 255);
    EXPECT_FALSE(copy.idea(last));
}

// Bytes this process has read from files so far.
qint64 bytesRead()
{
    // Linux procfs. rchar counts every byte passed through read calls, whether or not it came from
    // disk, so the sparse files below count in full.
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// Files named like records that no copy wrote: too big to be records, or
// just small enough and no record. Each costs a look at every poll, and is
// read at most once until it changes.
TEST(HostileFolderCosts, FilesNamedLikeRecordsReadAtMostOnceUntilTheyChange)
{
    QTemporaryDir root;
    Copy copy(root.path());
    constexpr int kFiles = 10;
    // Sparse: they take no room on the disk.
    auto sparse = [&](int n, qint64 size) {
        QFile file(copy.inShared(u"n%1.txt"_s.arg(n)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
    };
    for (int n = 1; n <= kFiles; ++n) {
        // Ten files one byte under a mebibyte, too big for a record, and ten of exactly
        // kMostRecordBytes, just small enough.
        sparse(100 + n, 1024 * 1024 - 1);
        sparse(200 + n, storage::kMostRecordBytes);
    }
    ASSERT_GE(bytesRead(), 0) << "no /proc/self/io";

    const qint64 atStart = bytesRead();
    copy.program.changePoll().poll();
    const qint64 firstPoll = bytesRead() - atStart;
    // only those small enough to be records are read
    EXPECT_GE(firstPoll, kFiles * storage::kMostRecordBytes);
    EXPECT_LT(firstPoll, kFiles * storage::kMostRecordBytes + 1024 * 1024);
    for (int pass = 0; pass < 3; ++pass) {
        const qint64 before = bytesRead();
        copy.program.changePoll().poll();
        // Unchanged files are not read again, so each later poll costs well under 256 KiB.
        EXPECT_LT(bytesRead() - before, 256 * 1024) << "pass " << pass;
    }
    // None of the zero-filled files yields an idea.
    EXPECT_EQ(copy.program.ideas().numideas(), 0);

    // one of them becomes a record: read at the next poll
    put(copy.inShared(u"n201.txt"_s), ideaRecord(u"sun"_s));
    copy.program.changePoll().poll();
    ASSERT_TRUE(copy.idea(u"n201"_s));
    EXPECT_EQ(copy.idea(u"n201"_s)->frame.text(), u"sun");
}

// The records of ideas this copy shows may be swapped for links to files
// elsewhere; writing them replaces the link and leaves its target alone.
TEST(HostileFolderWrites, NeverThroughALinkNorUnderAForeignName)
{
    QTemporaryDir root;
    Copy copy(root.path());
    put(copy.inShared(u"n1.txt"_s), ideaRecord(u"sun"_s));
    put(copy.inShared(u"n2.txt"_s), ideaRecord(u"moon"_s));
    put(copy.inShared(u"c3.txt"_s), linkRecord("n1", "n2"));
    copy.program.changePoll().poll();
    ASSERT_TRUE(copy.idea(u"n1"_s) && copy.link(u"c3"_s));
    const QByteArray mine = "the pupil's own file\r\n";
    // Each record, and bgcol.bin, becomes a link to a pupil's file in the root. The removal may
    // fail when the file was never written, which the exists test allows for.
    for (const QString &name : {u"n1.txt"_s, u"c3.txt"_s, u"bgcol.bin"_s}) {
        put(copy.beside(name), mine);
        ASSERT_TRUE(QFile::remove(copy.inShared(name)) || !QFile::exists(copy.inShared(name)));
        ASSERT_TRUE(QFile::link(copy.beside(name), copy.inShared(name)));
    }

    // Writing the idea, the link and the background colour must each replace the link in the
    // folder with a regular file.
    copy.program.document().writeIdeaRecord(u"n1"_s);
    copy.program.document().writeLinkRecord(u"c3"_s);
    copy.program.records().saveBackgroundColour(65280);
    for (const QString &name : {u"n1.txt"_s, u"c3.txt"_s, u"bgcol.bin"_s}) {
        QFile outside(copy.beside(name));
        ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
        // The link targets keep their bytes, and each shared entry is no longer a link.
        EXPECT_EQ(outside.readAll(), mine) << name.toStdString();
        EXPECT_FALSE(QFileInfo(copy.inShared(name)).isSymLink()) << name.toStdString();
    }
    EXPECT_EQ(copy.program.records().loadBackgroundColour(), 65280);
    // The newly written n1.txt parses back to the idea's text.
    EXPECT_EQ(storage::readIdeaRecord([&] {
                  QFile record(copy.inShared(u"n1.txt"_s));
                  return record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray();
              }())
                  ->text,
              u"sun");

    // an idea whose tag is no record name writes nothing at all
    ASSERT_TRUE(QDir().mkpath(copy.inShared(u"n"_s)));
    const QStringList files = QDir(copy.shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The write must fail, and must create nothing in the folder or beside it.
    EXPECT_FALSE(copy.program.records().write(u"n/../../n2"_s, *copy.program.document().ideaBytes(u"n2"_s)));
    EXPECT_EQ(QDir(copy.shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), files);
    EXPECT_FALSE(QFile::exists(copy.beside(u"n2.txt"_s)));
}

// A record that another copy wrote is written back byte for byte when this
// copy saves the idea or link unchanged.
TEST(HostileFolderWrites, ValidRecordsComeBackByteForByte)
{
    QTemporaryDir a;
    Copy writer(a.path());
    writer.program.access().sharedMode = false; // its own ideas in italics otherwise, which records do not keep
    const map::Ideas &ideas = writer.program.ideas();
    writer.program.settings().FurthestDist2LinkNewNode2SQ = 0;
    // Two typed ideas. typeIdea returns their slots.
    const int one = testsupport::typeIdea(writer.program.document(), {200, 150}, u"Volcano's ash — café"_s);
    const int two = testsupport::typeIdea(writer.program.document(), {600, 450}, u"ash"_s);
    const QString picture = ideas.idea(one)->tag + u".bmp"_s;
    QImage image(48, 40, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(writer.inShared(picture)));
    // The first idea gets values a round trip could alter: non-ASCII text and owner, CRLF in the
    // notes, a picture, colours and an absolute linked file.
    writer.program.document().changeIdeas({ideas.idea(one)->tag}, [&](map::IdeaFrame &frame) {
        frame.setIdeaFontName(u"Comic Sans MS"_s);
        frame.setIdeaFontSize(18);
        frame.setHasPicture(true);
        frame.setPicSize(48, 40);
        frame.picRelFileName = u"WORK"_s + picture;
        frame.backColour = 65535;
        frame.fontColour = 255;
        frame.hasBorder = false;
        frame.notes = u"hot rock,\r\nash"_s;
        frame.owner = u"Zoë"_s;
        frame.linkedFile = u"/home/pupil/lava.png"_s;
    });
    writer.program.document().addLink(ideas.idea(one)->tag, ideas.idea(two)->tag);
    writer.program.document().setArrowState(writer.program.links().link(1)->name, 2);

    // Reads each *.txt record as text. The .bmp picture is left out by the filter.
    auto records = [](const QString &folder) {
        QMap<QString, QString> bytes;
        for (const QString &name : QDir(folder).entryList({u"*.txt"_s}, QDir::Files)) {
            QFile file(QDir(folder).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            bytes[name] = QString::fromUtf8(file.readAll());
        }
        return bytes;
    };
    const QMap<QString, QString> written = records(writer.shared);
    // Two ideas and one link.
    ASSERT_EQ(written.size(), 3);

    QTemporaryDir b;
    Copy reader(b.path());
    // The reader is pointed at the writer's folder after construction, so it reads and writes the
    // writer's records.
    reader.program.workingFolder().path = writer.shared;
    reader.program.changePoll().poll();
    ASSERT_EQ(reader.program.ideas().numideas(), 2);
    // The reader must show the picture, so the record's picture path stays what the writer stored.
    ASSERT_FALSE(reader.idea(ideas.idea(one)->tag)->frame.picture.isNull());
    reader.saveEverything();
    const QMap<QString, QString> writtenAgain = records(writer.shared);
    // Saving everything unchanged must leave the same record names with the same bytes.
    ASSERT_EQ(writtenAgain.keys(), written.keys());
    for (const QString &name : written.keys())
        EXPECT_EQ(writtenAgain[name], written[name]) << name.toStdString();
}

} // namespace
