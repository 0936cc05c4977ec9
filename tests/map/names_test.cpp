#include "map/names.h"

#include "common/textfile.h"
#include "map/ideas.h"
#include "map/links.h"
#include "platform/fonts.h"
#include "tests/map/fakehost.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A map of two linked ideas, "sun" and "moon", in a working folder.
struct Map {
    Map()
    {
        platform::installFontSubstitutions();
        host.folder = folder.path();
        host.s.FurthestDist2LinkNewNode2SQ = 0;
        ideas.setLinks(&links);
        sun = testsupport::typeIdea(ideas, {100, 100}, u"sun"_s);
        moon = testsupport::typeIdea(ideas, {300, 100}, u"moon"_s);
        links.addLink(ideas.idea(sun)->tag, ideas.idea(moon)->tag);
    }
    void touch(const QString &name) const
    {
        ASSERT_TRUE(common::writeTextFileLines(QDir(folder.path()).filePath(name), {u"x"_s}));
    }

    QTemporaryDir folder;
    testsupport::FakeHost host;
    map::Ideas ideas{host};
    map::Links links{host, ideas};
    int sun = 0;
    int moon = 0;
};

struct Clash {
    const char *name;
    QChar letter;
    // Gives the first name the generator will draw to something already there.
    std::function<void(Map &, const QString &first)> occupy;
};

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
    QRandomGenerator ahead = m.host.rng;
    const QString first = map::randomName(clash.letter, ahead);
    const QString second = map::randomName(clash.letter, ahead);
    ASSERT_NE(first, second);
    clash.occupy(m, first);

    if (clash.letter == u'n') {
        const int slot = testsupport::typeIdea(m.ideas, {200, 300}, u"star"_s);
        EXPECT_EQ(m.ideas.idea(slot)->tag, second);
    } else {
        m.links.addLink(m.ideas.idea(m.moon)->tag, m.ideas.idea(m.sun)->tag);
        EXPECT_EQ(map::linkName(m.links.link(2)->tag), second);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameClash,
    testing::Values(
        Clash{"IdeaTag", u'n',
              [](Map &m, const QString &first) { m.ideas.updateIdea(m.sun, [&](map::Idea &i) { i.tag = first; }); }},
        Clash{"EndOfALinkWhoseIdeaHasNotArrived", u'n',
              [](Map &m, const QString &first) {
                  m.links.setFromRecord(1, u"c7"_s, m.ideas.idea(m.moon)->tag, first, 0, u"1"_s, QString());
              }},
        Clash{"PictureLeftInTheFolder", u'n', [](Map &m, const QString &first) { m.touch(first + u".bmp"_s); }},
        Clash{"PartnersRecordNotReadYet", u'n', [](Map &m, const QString &first) { m.touch(first + u".txt"_s); }},
        Clash{"LinkName", u'c',
              [](Map &m, const QString &first) {
                  m.links.setFromRecord(1, first, m.ideas.idea(m.sun)->tag, m.ideas.idea(m.moon)->tag, 0, u"1"_s,
                                        QString());
              }},
        Clash{"LinkRecordInTheFolder", u'c', [](Map &m, const QString &first) { m.touch(first + u".txt"_s); }}),
    [](const testing::TestParamInfo<Clash> &param) { return std::string(param.param.name); });

} // namespace
