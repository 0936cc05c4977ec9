// Map files: a map packed by one copy of mindloom comes back whole in
// another copy with its own data folder, on a page of the same size or of
// another, and opening it leaves nothing of the previous map behind.
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startup.h"
#include "common/paths.h"
#include "view/page.h"
#include "platform/fonts.h"
#include "storage/ziparchive.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr auto put = testsupport::writeFile;

constexpr auto contents = testsupport::fileBytes;

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Every file of one folder is in the other, byte for byte, and nothing more.
void expectSameFiles(const QString &made, const QString &opened)
{
    const QStringList names = filesIn(made);
    ASSERT_EQ(filesIn(opened), names);
    for (const QString &name : names) {
        EXPECT_EQ(contents(QDir(opened).filePath(name)), contents(QDir(made).filePath(name)))
            << name.toStdString();
    }
}

int type(app::Program &program, QPointF centre, const QString &text)
{
    return testsupport::typeIdea(program.document(), centre, text);
}

// A small picture with a few colours, so a picture read back wrong shows.
QImage sunPicture()
{
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(QColor(0xFF, 0xD0, 0x00));
    QPainter p(&picture);
    p.fillRect(QRect(4, 4, 8, 6), QColor(0xC0, 0x20, 0x20));
    p.fillRect(QRect(16, 2, 5, 12), QColor(0x10, 0x60, 0xE0));
    return picture;
}

constexpr settings::Colour kPageColour = 0xCCEEDD;

// A map in the program's working folder: three ideas, two of them with
// owners, one with its own colours, a bigger font, notes and a picture, one with a sound
// note; three links of three colours, arrowed each way and not at all; the
// writing window's text.
struct MadeMap {
    QString sun;
    QString cloud;
    QString sea;
};

MadeMap makeMap(app::Program &program)
{
    // No links but the ones made here.
    program.settings().FurthestDist2LinkNewNode2SQ = 0;
    const QString work = program.workingFolder().path;
    const map::Ideas &ideas = program.ideas();
    const map::Links &links = program.links();

    program.access().userName = u"Sam"_s;
    const int sun = type(program, {150, 110}, u"sun"_s);
    program.access().userName = u"Kim"_s;
    const int cloud = type(program, {480, 130}, u"rain cloud"_s);
    program.access().userName.clear();
    const int sea = type(program, {310, 330}, u"the sea"_s);
    const MadeMap made{ideas.idea(sun)->tag, ideas.idea(cloud)->tag, ideas.idea(sea)->tag};

    const QString pictureFile = made.sun + u".bmp"_s;
    EXPECT_TRUE(sunPicture().save(common::joinPath(work, pictureFile), "BMP"));
    program.document().changeIdeas({made.sun}, [&](map::IdeaFrame &f) {
        f.backColour = 0x00FFFF;
        f.fontColour = 0x0000C0;
        f.setIdeaFontSize(24);
        f.hasBorder = false;
        f.notes = u"hot and bright"_s;
        f.linkedFile = u"/home/sam/sun.txt"_s;
        f.setHasPicture(true);
        f.setPicSize(24, 16);
        f.picRelFileName = u"WORK"_s + pictureFile;
        f.picture = sunPicture();
    });
    put(common::joinPath(work, made.cloud + u".wav"_s), QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(300, '\x7f'));
    put(common::joinPath(work, u"rtf.rtf"_s), "{\\rtf1\\ansi The water cycle\\par}");

    program.access().userName = u"Kim"_s;
    program.document().addLink(made.sun, made.cloud);
    program.document().recolourLink(program.links().link(links.numlinks())->name, 0x0000FF);
    program.document().setArrowState(program.links().link(links.numlinks())->name, 2);
    program.access().userName.clear();
    program.document().addLink(made.cloud, made.sea);
    program.document().recolourLink(program.links().link(links.numlinks())->name, 0x008000);
    program.document().setArrowState(program.links().link(links.numlinks())->name, 0);
    program.document().addLink(made.sea, made.sun);
    return made;
}

// What a record holds of each idea in use, positions apart, one line an
// idea in the order of their names.
QStringList ideaTable(app::Program &program)
{
    QStringList rows;
    const map::Ideas &ideas = program.ideas();
    for (int slot = 1; slot <= ideas.numideas(); ++slot) {
        if (!ideas.inUse(slot))
            continue;
        const map::Idea &i = *ideas.idea(slot);
        const map::IdeaFrame &f = i.frame;
        rows << QStringList{i.tag,
                            f.text(),
                            u"back %1 font %2"_s.arg(f.backColour).arg(f.fontColour),
                            u"%1 %2"_s.arg(f.ideaFontName()).arg(f.ideaFontSize()),
                            u"box %1x%2"_s.arg(f.width()).arg(f.height()),
                            f.hasBorder ? u"border"_s : u"no border"_s,
                            u"picture %1 %2 %3x%4"_s.arg(f.hasPicture()).arg(f.picRelFileName).arg(f.picWidth()).arg(
                                f.picHeight()),
                            u"owner "_s + f.owner,
                            u"notes "_s + f.notes,
                            u"file "_s + f.linkedFile}
                    .join(u" | "_s);
    }
    rows.sort();
    return rows;
}

// Each link in use: its name and ends, colour, arrowhead and owner, and
// whether both ends were found.
QStringList linkTable(app::Program &program)
{
    QStringList rows;
    const map::Links &links = program.links();
    for (int slot = 1; slot <= links.numlinks(); ++slot) {
        const map::Link *l = links.link(slot);
        if (!l || !l->visible)
            continue;
        rows << u"%1=%2-%3 | colour %4 | arrow %5 | owner %6 | %7"_s.arg(l->name, l->end1, l->end2)
                    .arg(l->colour)
                    .arg(l->arrowState, l->owner, l->endsKnown ? u"drawn"_s : u"waiting"_s);
    }
    rows.sort();
    return rows;
}

QPoint centreOf(app::Program &program, const QString &tag)
{
    return program.ideas().ideaCentre(program.ideas().ideaByTag(tag));
}

// One pupil's copy of the program, working alone in the data folder of its
// own program folder. It has nowhere to show messages: opening a map says
// nothing, and a save that fails shows in the files.
class Copy
{
public:
    explicit Copy(QSize page) : program(folder.path())
    {
        platform::installFontSubstitutions();
        program.readSettingsFile();
        program.seedRandom();
        program.workingFolder().localDataFolder = folder.filePath(u"data"_s);
        program.workingFolder().path = program.workingFolder().localDataFolder;
        QDir().mkpath(program.workingFolder().path);
        program.view().pageSize = page;
    }
    QString data() const { return program.workingFolder().localDataFolder; }

    QTemporaryDir folder;
    app::Program program;
};

class MapFile : public testing::Test
{
protected:
    void SetUp() override
    {
        made = makeMap(maker.program);
        maker.program.saveMapFile(mapPath, kPageColour);
        ASSERT_TRUE(QFileInfo::exists(mapPath));
    }

    QTemporaryDir maps;
    const QString mapPath = maps.filePath(u"water cycle.mlm"_s);
    Copy maker{{800, 600}};
    MadeMap made;
};

TEST_F(MapFile, EverythingComesBackInAnotherCopy)
{
    Copy opener({800, 600});
    EXPECT_EQ(opener.program.openMapFile(mapPath), kPageColour);

    // the records, pictures, sound, text and page colour, byte for byte
    expectSameFiles(maker.data(), opener.data());
    // and the map read from them
    ASSERT_EQ(ideaTable(opener.program).size(), 3);
    EXPECT_EQ(ideaTable(opener.program), ideaTable(maker.program));
    EXPECT_EQ(linkTable(opener.program), linkTable(maker.program));
    for (const QString &tag : {made.sun, made.cloud, made.sea}) {
        const QPoint moved = centreOf(opener.program, tag) - centreOf(maker.program, tag);
        EXPECT_LE(std::abs(moved.x()), 1) << tag.toStdString();
        EXPECT_LE(std::abs(moved.y()), 1) << tag.toStdString();
    }
    const map::Idea *sun = opener.program.ideas().idea(opener.program.ideas().ideaByTag(made.sun));
    EXPECT_EQ(sun->frame.picture.convertToFormat(QImage::Format_RGB32), sunPicture());
    EXPECT_FALSE(opener.program.workingFolder().mapChanged);
}

// The records are taken as the map file is unpacked, not read back: the
// page is the one reading the data folder gives, and each idea and link
// carries its record file's stamp, so nothing counts as changed since.
TEST_F(MapFile, TheMapOpenedIsTheMapTheDataFolderHolds)
{
    Copy opener({800, 600});
    // a record that cannot take its place there is in neither
    ASSERT_TRUE(QDir(opener.data()).mkdir(made.sea + u".txt"_s));
    opener.program.openMapFile(mapPath);
    const auto stamps = [](app::Program &program) {
        QStringList found;
        for (int slot = 1; slot <= program.ideas().numideas(); ++slot) {
            if (program.ideas().inUse(slot))
                found << program.ideas().idea(slot)->tag + u' ' + program.ideas().idea(slot)->timeStamp;
        }
        for (int slot = 1; slot <= program.links().numlinks(); ++slot) {
            if (const map::Link *l = program.links().link(slot); l && l->visible)
                found << l->name + u' ' + l->timeStamp;
        }
        found.sort();
        return found;
    };
    const QStringList ideas = ideaTable(opener.program);
    const QStringList links = linkTable(opener.program);
    const QStringList opened = stamps(opener.program);
    ASSERT_EQ(opened.size(), 5);
    EXPECT_EQ(opener.program.ideas().ideaByTag(made.sea), 0);
    for (const QString &stamped : opened) {
        const QString name = stamped.section(u' ', 0, 0);
        EXPECT_TRUE(storage::Records::sameVersion(stamped.section(u' ', 1), opener.program.records().stamp(name)))
            << stamped.toStdString();
    }

    opener.program.document().load();
    EXPECT_EQ(ideaTable(opener.program), ideas);
    EXPECT_EQ(linkTable(opener.program), links);
    EXPECT_EQ(stamps(opener.program), opened);
}

// Pages of other sizes and shapes: each idea's centre stays at the same
// fraction of the page's width and height, to within a pixel.
class MapFileOnAPage : public MapFile, public testing::WithParamInterface<QSize> {};

TEST_P(MapFileOnAPage, IdeasKeepTheirPlacesOnThePage)
{
    const QSize page = GetParam();
    Copy opener(page);
    opener.program.openMapFile(mapPath);
    ASSERT_EQ(ideaTable(opener.program).size(), 3);
    for (const QString &tag : {made.sun, made.cloud, made.sea}) {
        const QPointF before = centreOf(maker.program, tag);
        const QPointF after = centreOf(opener.program, tag);
        EXPECT_NEAR(after.x(), before.x() / 800 * page.width(), 1.0) << tag.toStdString();
        EXPECT_NEAR(after.y(), before.y() / 600 * page.height(), 1.0) << tag.toStdString();
    }
    // the links follow their ideas
    const map::Links &links = opener.program.links();
    for (int slot = 1; slot <= links.numlinks(); ++slot) {
        const map::Link *l = links.link(slot);
        ASSERT_TRUE(l->endsKnown);
        EXPECT_EQ(l->line.p1().toPoint(), centreOf(opener.program, l->end1));
        EXPECT_EQ(l->line.p2().toPoint(), centreOf(opener.program, l->end2));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MapFileOnAPage,
                         testing::Values(QSize(800, 600), QSize(1366, 680), QSize(1000, 250), QSize(517, 913)),
                         [](const testing::TestParamInfo<QSize> &size) {
                             return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
                         });

TEST_F(MapFile, OpeningAloneLeavesNothingOfThePreviousMap)
{
    // the pupil's previous map, with a picture, a sound, text and a colour
    Copy o({800, 600});
    const int old = type(o.program, {100, 100}, u"old idea"_s);
    const int oldEnd = type(o.program, {300, 100}, u"old link end"_s);
    const QString oldTag = o.program.ideas().idea(old)->tag;
    o.program.document().addLink(oldTag, o.program.ideas().idea(oldEnd)->tag);
    for (const QString &name : {oldTag + u".bmp"_s, oldTag + u".wav"_s, u"rtf.rtf"_s})
        put(QDir(o.data()).filePath(name), "from the previous map");
    o.program.records().saveBackgroundColour(255);
    put(QDir(o.data()).filePath(u"homework.doc"_s), "not part of any map");

    EXPECT_EQ(o.program.openMapFile(mapPath), kPageColour);
    QStringList expected = filesIn(maker.data()) << u"homework.doc"_s;
    expected.sort();
    EXPECT_EQ(filesIn(o.data()), expected);
    EXPECT_EQ(ideaTable(o.program), ideaTable(maker.program));
    EXPECT_EQ(linkTable(o.program), linkTable(maker.program));

    // a map of records alone: no picture, sound, text or colour of the last
    // one is left to be taken for its own
    const QString bare = maps.filePath(u"bare.mlm"_s);
    {
        storage::ZipArchive archive;
        ASSERT_TRUE(archive.create(bare));
        archive.setBaseFolder(maker.data());
        ASSERT_TRUE(archive.appendFiles(u"n*.txt"_s));
        ASSERT_TRUE(archive.write());
    }
    EXPECT_FALSE(o.program.openMapFile(bare).has_value());
    QStringList records = QDir(maker.data()).entryList({u"n*.txt"_s}, QDir::Files, QDir::Name) << u"homework.doc"_s;
    records.sort();
    EXPECT_EQ(filesIn(o.data()), records);
    EXPECT_EQ(linkTable(o.program), QStringList());
    const map::Idea *sun = o.program.ideas().idea(o.program.ideas().ideaByTag(made.sun));
    ASSERT_NE(sun, nullptr);
    // its picture went with the previous map
    EXPECT_TRUE(sun->frame.picture.isNull());
    EXPECT_TRUE(sun->frame.picRelFileName.isEmpty());
}

TEST_F(MapFile, OpeningWhileSharingLeavesTheSharedFolderAlone)
{
    // the maker's folder stands for a shared folder another pupil joined
    Copy joiner({800, 600});
    joiner.program.access().sharedMode = true;
    joiner.program.workingFolder().path = maker.data();
    ASSERT_TRUE(app::Program::writeSharedMarkers(maker.data()));
    joiner.program.changePoll().poll();
    ASSERT_EQ(ideaTable(joiner.program).size(), 3);
    // the records, pictures, sounds and page colour that emptying the local
    // data folder would remove
    const auto mapFiles = [&] {
        return QDir(maker.data()).entryList({u"*.txt"_s, u"*.bmp"_s, u"*.wav"_s, u"*.bin"_s}, QDir::Files, QDir::Name);
    };
    const QStringList shared = mapFiles();
    ASSERT_EQ(shared.size(), 10); // with the shared marker

    Copy other({800, 600});
    type(other.program, {200, 200}, u"a map of my own"_s);
    const QString own = maps.filePath(u"own.mlm"_s);
    other.program.saveMapFile(own, 0);

    EXPECT_EQ(joiner.program.openMapFile(own), 0);
    EXPECT_EQ(mapFiles(), shared);
    EXPECT_FALSE(joiner.program.access().sharedMode);
    EXPECT_EQ(joiner.program.workingFolder().path, joiner.program.workingFolder().localDataFolder);
    const QStringList opened = ideaTable(joiner.program);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].contains(u"| a map of my own |"_s)) << opened[0].toStdString();
}

TEST(MapFileUnpacking, NeverWritesThroughASymbolicLinkInTheDataFolder)
{
    // a map with a page background, and symbolic links in the data folder
    // to a file outside it: one under the background's name, one under the
    // name files are written under on their way in
    QTemporaryDir root;
    const QString packed = root.filePath(u"packed"_s);
    QDir().mkpath(packed);
    put(QDir(packed).filePath(u"n1.txt"_s), "\"sun\"\r\n");
    put(QDir(packed).filePath(u"backpic.bmp"_s), "from the map");
    const QString hostile = root.filePath(u"poster.mlm"_s);
    {
        storage::ZipArchive archive;
        ASSERT_TRUE(archive.create(hostile));
        archive.setBaseFolder(packed);
        ASSERT_TRUE(archive.appendFiles(u"*"_s));
        ASSERT_TRUE(archive.write());
    }
    Copy pupil({800, 600});
    const QString outside = root.filePath(u"outside.txt"_s);
    put(outside, "left alone");
    for (const QString &name : {u"backpic.bmp"_s, u".unpacking"_s})
        ASSERT_TRUE(QFile::link(outside, QDir(pupil.data()).filePath(name))) << name.toStdString();

    pupil.program.openMapFile(hostile);
    EXPECT_EQ(contents(outside), "left alone");
    const QFileInfo background(QDir(pupil.data()).filePath(u"backpic.bmp"_s));
    EXPECT_FALSE(background.isSymLink());
    EXPECT_EQ(contents(background.filePath()), "from the map");
    EXPECT_EQ(contents(QDir(pupil.data()).filePath(u"n1.txt"_s)), "\"sun\"\r\n");
}

// The page of a map opened from the command line looks as the page of the
// copy that saved it. The maker's page is drawn from its own records, read
// again, because a record holds an idea's centre: a box of odd width was
// placed half a pixel either side of it, and reading it back settles it.
TEST(MapFilePage, LooksTheSameInTheCopyThatOpensIt)
{
    platform::installFontSubstitutions();
    QTemporaryDir makerFolder;
    app::Program maker(makerFolder.path());
    app::MainWindow makerWindow(maker);
    maker.readSettingsFile();
    makerWindow.applySettings();
    makerWindow.layOut();
    maker.seedRandom();
    maker.workingFolder().localDataFolder = makerFolder.filePath(u"data"_s);
    maker.workingFolder().path = maker.workingFolder().localDataFolder;
    QDir().mkpath(maker.workingFolder().path);
    makerWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&makerWindow));
    makeMap(maker);
    makerWindow.showPageColour(kPageColour);
    QTemporaryDir maps;
    const QString mapPath = maps.filePath(u"water cycle.mlm"_s);
    maker.saveMapFile(mapPath, kPageColour);
    maker.changePoll().tidyUp();

    QTemporaryDir openerFolder;
    app::Program opener(openerFolder.path());
    const std::unique_ptr<app::MainWindow> openerWindow = app::startUp(opener, u"\""_s + mapPath + u"\""_s);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(openerWindow.get()));
    ASSERT_EQ(ideaTable(opener), ideaTable(maker));
    ASSERT_EQ(opener.view().pageSize, maker.view().pageSize);

    // Both pages have made the pictures of their ideas, however long their
    // windows took to build.
    for (const app::MainWindow *window : {&makerWindow, openerWindow.get()}) {
        for (int slot = 1; slot <= maker.ideas().numideas(); ++slot) {
            const QString tag = maker.ideas().idea(slot)->tag;
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->paper()->hasIdeaPicture(tag); })) << slot;
        }
    }
    const QImage made = makerWindow.paper()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage opened = openerWindow->paper()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(opened.size(), made.size());
    const QRgb page = qRgb(0xDD, 0xEE, 0xCC);
    int differing = 0;
    int bare = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < made.height(); ++y) {
        for (int x = 0; x < made.width(); ++x) {
            if (made.pixel(x, y) != opened.pixel(x, y) && differing++ == 0)
                first = {x, y};
            bare += made.pixel(x, y) == page ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "first at " << first.x() << "," << first.y();
    // and what both show is the map on its coloured page
    EXPECT_GT(bare, made.width() * made.height() / 2);
    for (int slot = 1; slot <= maker.ideas().numideas(); ++slot)
        EXPECT_NE(made.pixel(maker.ideas().ideaCentre(slot)), page) << slot;
}

} // namespace
