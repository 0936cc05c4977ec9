// Two pupils' copies on a real network file system: each works through its
// own sshfs mount of one shared folder (scripts/network-share.sh starts the
// share and names the mounts), so each sees the folder through its own
// mount's caches, as two computers of a class would. The polls run on the
// copies' own poll timers.

#include "app/program.h"
#include "app/prompts.h"
#include "edit/mapdocument.h"
#include "map/ideas.h"
#include "map/links.h"
#include "platform/fonts.h"
#include "storage/recordformat.h"
#include "storage/records.h"
#include "tests/support/folders.h"
#include "tests/support/mapcontents.h"
#include "tests/support/pupilanswers.h"
#include "tests/support/typing.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kPage{1000, 700};
// Generous: the mounts cache names and times for a second, the poll runs
// every two, and the machine may be busy.
constexpr int kSeenWithinMs = 20000;

// What a page shows, or what the folder's records hold: ideas by tag (text
// and centre rounded to whole pixels) and links by name (their two ends).
struct Contents {
    std::map<QString, std::pair<QString, QPoint>> ideas;
    std::map<QString, std::pair<QString, QString>> links;
    // Centres agree to a pixel: the records hold them as fractions of the
    // page.
    bool operator==(const Contents &other) const
    {
        auto sameIdea = [](const auto &a, const auto &b) {
            return a.first == b.first && a.second.first == b.second.first &&
                   std::abs(a.second.second.x() - b.second.second.x()) <= 1 &&
                   std::abs(a.second.second.y() - b.second.second.y()) <= 1;
        };
        return std::equal(ideas.begin(), ideas.end(), other.ideas.begin(), other.ideas.end(), sameIdea) &&
               links == other.links;
    }
};

std::ostream &operator<<(std::ostream &out, const Contents &c)
{
    for (const auto &[tag, idea] : c.ideas)
        out << "\n  idea " << qPrintable(tag) << " \"" << qPrintable(idea.first) << "\" at " << idea.second.x() << ","
            << idea.second.y();
    for (const auto &[name, ends] : c.links)
        out << "\n  link " << qPrintable(name) << " " << qPrintable(ends.first) << "-" << qPrintable(ends.second);
    return out;
}

Contents folderContents(const QString &folder)
{
    Contents c;
    const QDir dir(folder);
    for (const QString &file : dir.entryList({u"n*.txt"_s}, QDir::Files)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        if (const std::optional<storage::IdeaRecord> r = storage::readIdeaRecord(f.readAll()))
            c.ideas[file.chopped(4)] = {
                r->text, QPoint(qRound(r->x * kPage.width()), qRound(r->y * kPage.height()))};
    }
    for (const QString &file : dir.entryList({u"c*.txt"_s}, QDir::Files)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const storage::LinkRecord r = storage::readLinkRecord(f.readAll());
        c.links[file.chopped(4)] = {r.end1, r.end2};
    }
    return c;
}

// One pupil's copy, joined to the shared map through its mount's "join
// in.mlm" as opening that file does.
struct Pupil {
    Pupil(const QString &programFolder, const QString &joinIn, const QString &name) : program(programFolder), answers(name)
    {
        program.readSettingsFile();
        program.seedRandom();
        program.setPrompts(&answers);
        program.workingFolder().localDataFolder = QDir(programFolder).filePath(u"data"_s);
        program.workingFolder().path = program.workingFolder().localDataFolder;
        QDir().mkpath(program.workingFolder().localDataFolder);
        program.view().pageSize = kPage;
        program.joinSharedMap(joinIn);
        program.pollSchedule().follow();
    }

    Contents shown()
    {
        Contents c;
        const map::Ideas &ideas = program.ideas();
        for (int slot = 1; slot <= ideas.numideas(); ++slot) {
            const map::Idea *idea = ideas.idea(slot);
            if (ideas.inUse(slot) && !idea->tag.isEmpty())
                c.ideas[idea->tag] = {idea->frame.text(), ideas.ideaCentre(slot)};
        }
        for (int slot = 1; slot <= program.links().numlinks(); ++slot) {
            const map::Link *link = program.links().link(slot);
            if (link && !link->name.isEmpty())
                c.links[link->name] = {link->end1, link->end2};
        }
        return c;
    }

    int slotOf(const QString &text) { return testsupport::slotOfText(program.ideas(), text); }
    // The idea alone selected, as a click on it leaves it.
    void select(const QString &text)
    {
        program.document().setCurrent(tagOf(text), true);
    }
    QString tagOf(const QString &text)
    {
        const int slot = slotOf(text);
        return slot ? program.ideas().idea(slot)->tag : QString();
    }

    // Every action ends with a release, which starts the poll timer again.
    void released() { program.pollSchedule().follow(); }

    app::Program program;
    testsupport::PupilAnswers answers;
};

class NetworkShare : public testing::Test
{
protected:
    void SetUp() override
    {
        const testsupport::ShareRig share = testsupport::shareRig();
        m_exported = share.exported;
        m_mounts = share.mounts;
        if (!share.running() || m_mounts.size() < 2)
            GTEST_SKIP() << "no network share: run through scripts/network-share.sh with";
        platform::installFontSubstitutions();
        // What an earlier run left on the server.
        testsupport::emptyFolder(m_exported);
        // The teacher shares the map through the first mount.
        ASSERT_TRUE(app::Program::writeSharedMarkers(m_mounts[0]));
        ASSERT_TRUE(m_programs.isValid());
        for (int n = 0; n < 2; ++n) {
            const QString joinIn = QDir(m_mounts[n]).filePath(u"join in.mlm"_s);
            m_pupils.push_back(std::make_unique<Pupil>(m_programs.filePath(u"copy%1"_s.arg(n + 1)), joinIn,
                                                       u"pupil%1"_s.arg(n + 1)));
            ASSERT_TRUE(m_pupils.back()->program.access().sharedMode);
            ASSERT_TRUE(m_pupils.back()->program.pollSchedule().timer().isActive());
            ASSERT_EQ(QDir(m_pupils.back()->program.workingFolder().path), QDir(m_mounts[n]));
        }
    }

    // Lets both copies run their timers until the other shows what `from`
    // shows; false after the wait.
    bool seenByOther(int from)
    {
        Pupil &writer = *m_pupils[from];
        Pupil &other = *m_pupils[1 - from];
        const Contents wanted = writer.shown();
        QDeadlineTimer deadline(kSeenWithinMs);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (other.shown() == wanted && writer.shown() == wanted)
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    QString m_exported;
    QStringList m_mounts;
    QTemporaryDir m_programs;
    std::vector<std::unique_ptr<Pupil>> m_pupils;
};

TEST_F(NetworkShare, EachCopySeesTheOthersChangesThroughItsOwnMount)
{
    Pupil &ann = *m_pupils[0];
    Pupil &ben = *m_pupils[1];

    // New ideas and a link.
    testsupport::typeIdea(ann.program.document(), {200, 200}, u"rivers"_s);
    ann.released();
    testsupport::typeIdea(ann.program.document(), {420, 220}, u"rain"_s);
    ann.released();
    testsupport::typeIdea(ann.program.document(), {300, 450}, u"sea"_s);
    ann.released();
    ann.program.document().addLink(ann.tagOf(u"rain"_s), ann.tagOf(u"rivers"_s));
    ann.released();
    ASSERT_EQ(ann.shown().ideas.size(), 3u);
    ASSERT_EQ(ann.shown().links.size(), 1u);
    EXPECT_TRUE(seenByOther(0)) << "ann:" << ann.shown() << "\nben:" << ben.shown();

    // Another link, a move and a new text.
    ann.program.document().addLink(ann.tagOf(u"sea"_s), ann.tagOf(u"rivers"_s));
    ann.released();
    const QString rain = ann.tagOf(u"rain"_s);
    ann.select(u"rain"_s);
    ann.program.document().dragIdeas(rain, {130, 90}, false);
    ann.program.document().finishDrag(rain, false, kPage);
    ann.released();
    testsupport::retype(ann.program.document(), ann.tagOf(u"sea"_s), u"ocean"_s);
    ann.released();
    EXPECT_TRUE(seenByOther(0)) << "ann:" << ann.shown() << "\nben:" << ben.shown();

    // The other pupil adds an idea of their own and a link to one of ann's.
    testsupport::typeIdea(ben.program.document(), {750, 500}, u"clouds"_s);
    ben.released();
    ben.program.document().addLink(ben.tagOf(u"clouds"_s), ben.tagOf(u"rivers"_s));
    ben.released();
    EXPECT_TRUE(seenByOther(1)) << "ben:" << ben.shown() << "\nann:" << ann.shown();

    // A deleted idea goes with its links, on both pages.
    ann.select(u"rivers"_s);
    ann.program.document().deleteSelectedIdeas();
    ann.released();
    EXPECT_EQ(ann.slotOf(u"rivers"_s), 0);
    EXPECT_TRUE(seenByOther(0)) << "ann:" << ann.shown() << "\nben:" << ben.shown();
    ben.select(u"clouds"_s);
    ben.program.document().deleteSelectedIdeas();
    ben.released();
    EXPECT_TRUE(seenByOther(1)) << "ben:" << ben.shown() << "\nann:" << ann.shown();

    // Both end showing exactly what the server's folder holds.
    const Contents held = folderContents(m_exported);
    EXPECT_EQ(held.ideas.size(), 2u) << held;
    EXPECT_EQ(ann.shown(), held) << "ann:" << ann.shown() << "\nfolder:" << held;
    EXPECT_EQ(ben.shown(), held) << "ben:" << ben.shown() << "\nfolder:" << held;
    for (auto &pupil : m_pupils)
        EXPECT_TRUE(pupil->answers.shown.isEmpty()) << qPrintable(pupil->answers.shown.join(u'\n'));
}

} // namespace
