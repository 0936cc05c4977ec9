/*
 * Checks that a new idea or link never gets a name that is already in use. The Map fixture builds
 * two typed ideas, sun and moon, joined by one link. Each Clash first predicts the next two names
 * the program will draw, then puts the first of them to use in one of six ways: as an idea's tag,
 * as a link's end or name, or as a file in the working folder. The test then adds an idea or a
 * link and expects it to get the second name.
 */
#include "map/names.h"

#include "common/textfile.h"
#include "map/ideas.h"
#include "map/links.h"
#include "platform/fonts.h"
#include "tests/support/fakehost.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A map of two linked ideas, "sun" and "moon", in a working folder.
struct Map {
    Map()
    {
        platform::installFontSubstitutions();
        copy.host.s.FurthestDist2LinkNewNode2SQ = 0;
        sun = testsupport::typeIdea(copy.document, {100, 100}, u"sun"_s);
        moon = testsupport::typeIdea(copy.document, {300, 100}, u"moon"_s);
        // This becomes the map's only link, in slot 1, which relink edits directly.
        copy.document.addLink(copy.tagOf(sun), copy.tagOf(moon));
    }
    // Writes a one-line file under the given name in the working folder, so that a name can be
    // taken by a file alone with no idea or link behind it.
    void touch(const QString &name) const
    {
        ASSERT_TRUE(common::writeTextFileLines(QDir(copy.host.working.path).filePath(name), {u"x"_s}));
    }
    // Changes the link as its record, read from the folder, would.
    void relink(const std::function<void(map::Link &)> &change) { copy.links.updateLink(1, change); }

    testsupport::FakeCopy copy;
    int sun = 0;
    int moon = 0;
};

// `name` labels the case in test output; `letter` is the prefix passed to `randomName`, 'n' for
// ideas and 'c' for links.
struct Clash {
    const char *name;
    QChar letter;
    // Gives the first name the generator will draw to something already there.
    std::function<void(Map &, const QString &first)> occupy;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Clash &clash, std::ostream *os)
{
    *os << clash.name;
}

class NameClash : public testing::TestWithParam<Clash>
{
};

// The generator is made to draw a name that is taken; the new idea or link
// takes the next draw instead.
TEST_P(NameClash, TakenNameIsDrawnAgain)
{
    Map m;
    const Clash &clash = GetParam();
    // Drawing from a copy leaves the host's generator untouched, so `first` and `second` are the
    // next two names the program itself is expected to draw.
    QRandomGenerator ahead = m.copy.host.rng;
    const QString first = map::randomName(clash.letter, ahead);
    const QString second = map::randomName(clash.letter, ahead);
    // If the two draws were equal, the second draw would clash as well, and the test could not
    // tell a redraw from a reuse.
    ASSERT_NE(first, second);
    clash.occupy(m, first);

    // An idea case types a third idea; a link case adds a second link, moon to sun, which lands in
    // slot 2.
    if (clash.letter == u'n') {
        const int slot = testsupport::typeIdea(m.copy.document, {200, 300}, u"star"_s);
        EXPECT_EQ(m.copy.tagOf(slot), second);
    } else {
        m.copy.document.addLink(m.copy.tagOf(m.moon), m.copy.tagOf(m.sun));
        ASSERT_EQ(m.copy.links.numlinks(), 2);
        EXPECT_EQ(m.copy.links.link(2)->name, second);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameClash,
    testing::Values(
        Clash{"IdeaTag", u'n',
              [](Map &m, const QString &first) {
                  // Gives sun's idea the predicted tag, so the name belongs to an idea that
                  // already exists.
                  m.copy.ideas.updateIdea(m.sun, [&](map::Idea &i) { i.tag = first; });
              }},
        Clash{"EndOfALinkWhoseIdeaHasNotArrived", u'n',
              [](Map &m, const QString &first) { m.relink([&](map::Link &l) { l.end2 = first; }); }},
        Clash{"PictureLeftInTheFolder", u'n', [](Map &m, const QString &first) { m.touch(first + u".bmp"_s); }},
        Clash{"PartnersRecordNotReadYet", u'n', [](Map &m, const QString &first) { m.touch(first + u".txt"_s); }},
        Clash{"LinkName", u'c',
              [](Map &m, const QString &first) { m.relink([&](map::Link &l) { l.name = first; }); }},
        Clash{"LinkRecordInTheFolder", u'c', [](Map &m, const QString &first) { m.touch(first + u".txt"_s); }}),
    [](const testing::TestParamInfo<Clash> &param) { return std::string(param.param.name); });

} // namespace
