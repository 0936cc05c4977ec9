// A class sharing one map: several pupils' copies of mindloom in one process,
// each polling the shared folder on its own page timer and, at random
// moments, making, moving and deleting its own ideas and adding links.
// Prints how long each change takes to show on the other copies, next to
// the goal of one refresh interval and a second; then lets every copy poll
// until nothing changes and checks that each shows exactly the ideas and
// links the folder's records hold. Any difference gives a non-zero exit.
//
//   share_soak [--seconds 60] [--copies 10] [--seed N]
//
// The map's folder is made by hand with its two marker files; every copy
// joins it as opening its "join in.mlm" does, and gives its pupil's name.
// The write delay a join sets is put back to 0: a real pupil's copy is its
// own process, where the delay holds back only that pupil's first few
// writes; here it would stall every copy at once and measure the wait
// instead of the folder.

#include "app/program.h"
#include "bench/benchsupport.h"
#include "map/sharinglimit.h"
#include "app/prompts.h"
#include "collab/changepoll.h"
#include "common/textfile.h"
#include "map/ideas.h"
#include "map/links.h"
#include "platform/fonts.h"
#include "settings/settings.h"
#include "storage/recordformat.h"
#include "storage/records.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kPage{1200, 700};
// The page's poll timer period: the poll runs once the ticks add up to the
// refresh interval.
constexpr int kTickMs = 500;
constexpr int kMostSettleRounds = 30;
constexpr int kMostDifferencesShown = 40;

struct Options {
    int seconds = 60;
    int copies = 10;
    quint32 seed = 0;
};

Options parseOptions(const QStringList &args)
{
    Options options;
    options.seed = QRandomGenerator::system()->generate();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == u"--seconds" && hasValue)
            options.seconds = std::max(1, args[++i].toInt());
        else if (arg == u"--copies" && hasValue)
            options.copies = std::clamp(args[++i].toInt(), 2, 50);
        else if (arg == u"--seed" && hasValue)
            options.seed = args[++i].toUInt();
        // bench/run hands every benchmark the same arguments; the others'
        // options are not ours.
    }
    return options;
}

double worst(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// What a copy's page shows of an idea and of a link.
struct IdeaView {
    QString text;
    QPointF centre;
    QString owner;
};
struct LinkView {
    QString end1;
    QString end2;
    QString owner;
};
struct View {
    std::map<QString, IdeaView> ideas; // by tag
    std::map<QString, LinkView> links; // by name
    // Tags and names held by more than one slot.
    QStringList doubled;

    bool operator==(const View &other) const
    {
        auto sameIdeas = [](const auto &a, const auto &b) {
            return a.first == b.first && a.second.text == b.second.text && a.second.centre == b.second.centre;
        };
        auto sameLinks = [](const auto &a, const auto &b) {
            return a.first == b.first && a.second.end1 == b.second.end1 && a.second.end2 == b.second.end2;
        };
        return std::equal(ideas.begin(), ideas.end(), other.ideas.begin(), other.ideas.end(), sameIdeas) &&
               std::equal(links.begin(), links.end(), other.links.begin(), other.links.end(), sameLinks) &&
               doubled == other.doubled;
    }
};

QString ideaLimitNotice(int limit)
{
    return map::sharingLimitText(map::Owned::Ideas, limit);
}

QString lineLimitNotice(int limit)
{
    return map::sharingLimitText(map::Owned::Lines, limit);
}

bool samePlace(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) <= 1.0 && std::abs(a.y() - b.y()) <= 1.0;
}

// The pupil at a copy: gives a name when asked and says no to anything else.
class PupilAnswers : public app::Prompts
{
public:
    explicit PupilAnswers(QString name) : m_name(std::move(name)) {}
    void infoBox(const QString &text) override { shown << text; }
    QString askYesNo(const QString &) override { return u"No"_s; }
    QString askOkCancel(const QString &) override { return u"No"_s; }
    QString askExit() override { return u"No"_s; }
    QString askSave() override { return u"No"_s; }
    QString askPupilName(const QString &) override { return m_name; }
    std::optional<QString> askTeacherPassword() override { return std::nullopt; }
    std::optional<SaveChoice> chooseSaveFile(const QString &, const QString &, bool) override { return std::nullopt; }
    std::optional<QString> chooseOpenFile(const QString &) override { return std::nullopt; }
    std::optional<QString> chooseSimpleFile(SimpleFileMode, const QString &, const QString &) override
    {
        return std::nullopt;
    }

    QStringList shown;

private:
    QString m_name;
};

// One pupil's copy, started as the program starts and joined to the shared
// map through its "join in.mlm".
class Copy : public app::Program
{
public:
    Copy(const QString &programFolder, const QString &joinIn, const QString &pupil, const QElapsedTimer &soakClock)
        : app::Program(programFolder), answers(pupil), clock(soakClock)
    {
        readSettingsFile();
        seedRandom();
        setPrompts(&answers);
        workingFolder().localDataFolder = QDir(programFolder).absoluteFilePath(settings().DataPath);
        workingFolder().path = workingFolder().localDataFolder;
        QDir().mkpath(workingFolder().localDataFolder);
        app::Program::view().pageSize = kPage;
        joinSharedMap(joinIn);
        workingFolder().writeDelay = 0; // see the top of this file

        pollTimer.setInterval(kTickMs);
        // Every red notice the page would show comes from the map document.
        QObject::connect(&document(), &edit::MapDocument::redNotice, [this](const QString &text) { ++notices[text]; });
        // As the main window does: every record write starts the poll timer
        // again when polling is wanted.
        QObject::connect(&records(), &storage::Records::written, [this] { restartPoll(); });
    }

    // As the page does on a release and the main window after a write: the
    // poll timer is started when polling is wanted and it is not running.
    void restartPoll()
    {
        if (!pollSchedule().wanted() || pollTimer.isActive())
            return;
        restarts.push_back(clock.nsecsElapsed() / 1e9);
        pollTimer.start();
    }

    void reportError(const QString &procedure, const QString &description) override
    {
        ++errors[procedure + u" - "_s + description];
        app::Program::reportError(procedure, description);
    }

    View seen()
    {
        View v;
        const map::Ideas &table = ideas();
        for (int slot = 1; slot <= table.numideas(); ++slot) {
            const map::Idea *i = table.idea(slot);
            if (!table.inUse(slot) || i->tag.isEmpty())
                continue;
            const IdeaView seen{i->frame.text(), QPointF(table.ideaCentre(slot)), i->frame.owner};
            if (!v.ideas.emplace(i->tag, seen).second)
                v.doubled << i->tag;
        }
        for (int slot = 1; slot <= links().numlinks(); ++slot) {
            const map::Link *l = links().link(slot);
            if (!l || l->tag.isEmpty())
                continue;
            const LinkView seen{map::linkEnd1(l->tag), map::linkEnd2(l->tag), l->owner};
            if (!v.links.emplace(map::linkName(l->tag), seen).second)
                v.doubled << map::linkName(l->tag);
        }
        return v;
    }

    std::vector<int> ownIdeas()
    {
        std::vector<int> own;
        for (int slot = 1; slot <= ideas().numideas(); ++slot) {
            const map::Idea *i = ideas().idea(slot);
            if (ideas().inUse(slot) && !i->tag.isEmpty() && i->frame.owner == access().userName &&
                ideas().mayEditIdea(slot))
                own.push_back(slot);
        }
        return own;
    }

    int ownLinks()
    {
        int n = 0;
        for (int slot = 1; slot <= links().numlinks(); ++slot) {
            const map::Link *l = links().link(slot);
            n += l && !l->tag.isEmpty() && l->owner == access().userName ? 1 : 0;
        }
        return n;
    }

    PupilAnswers answers;
    const QElapsedTimer &clock;
    // When this copy's poll timer was started again, on the soak's clock.
    std::vector<double> restarts;
    QTimer pollTimer;
    QTimer actionTimer;
    std::map<QString, int> notices;
    std::map<QString, int> errors;
    int made = 0;
    int moved = 0;
    int deleted = 0;
    int linked = 0;
};

enum class Kind { NewIdea, MovedIdea, DeletedIdea, NewLink, ReendedLink, DeletedLink };
constexpr int kKinds = 6;
const char *const kKindNames[kKinds] = {"new ideas", "moves",          "deleted ideas",
                                        "new links", "re-ended links", "deleted links"};

bool isIdea(Kind kind)
{
    return kind == Kind::NewIdea || kind == Kind::MovedIdea || kind == Kind::DeletedIdea;
}

// One record change a copy wrote, and what the others should come to show.
struct Change {
    Kind kind;
    QString key; // "i" + tag or "l" + name
    bool gone = false;
    IdeaView idea;
    LinkView link;
    double at = 0;
    int writer = 0;
};

class Soak
{
public:
    Soak(const Options &options, const QString &root) : m_options(options), m_random(options.seed)
    {
        m_clock.start();
        m_shared = QDir(root).filePath(u"shared map"_s);
        QDir().mkpath(m_shared);
        app::Program::writeSharedMarkers(m_shared);
        const QString joinIn = QDir(m_shared).filePath(u"join in.mlm"_s);
        for (int n = 0; n < options.copies; ++n) {
            const QString folder = QDir(root).filePath(u"program%1"_s.arg(n + 1));
            QDir().mkpath(folder);
            m_copies.push_back(std::make_unique<Copy>(folder, joinIn, u"pupil%1"_s.arg(n + 1), m_clock));
            Copy &copy = *m_copies.back();
            if (!copy.access().sharedMode || !copy.pollSchedule().wanted() ||
                copy.access().userName != u"pupil%1"_s.arg(n + 1) || QDir(copy.workingFolder().path) != QDir(m_shared))
                m_problems << u"pupil%1 did not join the shared map"_s.arg(n + 1);
        }
        m_pending.resize(m_copies.size());
    }

    int run();

private:
    double now() const { return m_clock.nsecsElapsed() / 1e9; }
    int refreshMs() const { return m_copies.front()->settings().RefreshIntervalMS; }
    double goal() const { return (refreshMs() + 1000) / 1000.0; }
    int limit() const { return m_copies.front()->settings().MaxCommentsPerCollaboratee; }

    void tick(int n);
    // Runs a poll of copy n and notes the records it deleted.
    void polled(int n, const std::function<void()> &poll);
    void act(int n);
    void makeIdea(Copy &copy);
    // A random idea of the copy's own, selected; 0 when it has none.
    int pickOwnIdea(Copy &copy);
    void moveIdea(Copy &copy);
    void deleteIdea(Copy &copy);
    void addLink(Copy &copy);
    void record(int writer, const View &before, const View &after);
    void add(int writer, Change change);
    bool shows(const View &view, const Change &change) const;
    void look(int observer);
    bool settle();
    int check();
    void report();

    Options m_options;
    QRandomGenerator m_random;
    QString m_shared;
    std::vector<std::unique_ptr<Copy>> m_copies;
    QElapsedTimer m_clock;
    std::vector<Change> m_changes;
    // For each copy, by key, the changes of others it has not shown yet,
    // oldest first.
    std::vector<std::map<QString, std::deque<int>>> m_pending;
    std::array<std::vector<double>, kKinds> m_delays;
    bool m_running = false;
    int m_shownThroughLater = 0;
    int m_shownAfterRun = 0;
    int m_lateAfterRestarts = 0;
    int m_lateOtherwise = 0;
    std::vector<double> m_tickMs;
    QStringList m_problems;
    int m_settleRounds = 0;
};

void Soak::tick(int n)
{
    polled(n, [this, n] {
        QElapsedTimer took;
        took.start();
        m_copies[n]->changePoll().tick(kTickMs);
        m_tickMs.push_back(took.nsecsElapsed() / 1e6);
    });
}

void Soak::polled(int n, const std::function<void()> &poll)
{
    // A poll that removes an idea whose record is gone deletes the records of
    // its links too: those deletions are this copy's changes.
    Copy &copy = *m_copies[n];
    std::vector<QString> recorded;
    for (const auto &[name, link] : copy.seen().links) {
        if (QFile::exists(copy.records().recordPath(name)))
            recorded.push_back(name);
    }
    poll();
    const double at = now();
    for (const QString &name : recorded) {
        if (!QFile::exists(copy.records().recordPath(name)))
            add(n, {Kind::DeletedLink, u"l"_s + name, true, {}, {}, at, n});
    }
    look(n);
}

void Soak::act(int n)
{
    Copy &copy = *m_copies[n];
    const View before = copy.seen();
    const int dice = m_random.bounded(100);
    bool deleting = false;
    if (dice < 35) {
        makeIdea(copy);
    } else if (dice < 75) {
        moveIdea(copy);
    } else if (dice < 85) {
        deleteIdea(copy);
        deleting = true;
    } else {
        addLink(copy);
    }
    // Nothing above reads the folder, so every difference is this copy's own
    // change, written as it was made.
    record(n, before, copy.seen());
    // As the page does after deleting: a tidy-up rebuilds from the folder.
    if (deleting)
        copy.tidyIfDue();
    // Every action ends with a release.
    copy.restartPoll();
    look(n);
    copy.actionTimer.start(300 + static_cast<int>(m_random.bounded(2200)));
}

void Soak::makeIdea(Copy &copy)
{
    map::Ideas &ideas = copy.ideas();
    const int own = static_cast<int>(copy.ownIdeas().size());
    const QPointF at(80 + m_random.bounded(kPage.width() - 160), 40 + m_random.bounded(kPage.height() - 80));
    const QString refusal = ideaLimitNotice(limit());
    const int refusedBefore = copy.notices[refusal];
    copy.document().createIdea(at);
    if (!ideas.typing().open) {
        if (copy.notices[refusal] == refusedBefore || own < limit())
            m_problems
                << u"%1: a new idea was refused with %2 of its own on the page"_s.arg(copy.access().userName).arg(own);
        return;
    }
    if (own >= limit())
        m_problems
            << u"%1: a new idea was allowed with %2 of its own on the page"_s.arg(copy.access().userName).arg(own);
    ideas.setTypedText(u"%1 idea %2"_s.arg(copy.access().userName).arg(++copy.made));
    const int linksBefore = copy.ownLinks();
    const QString lineRefusal = lineLimitNotice(limit());
    const int lineRefusedBefore = copy.notices[lineRefusal];
    copy.document().commitTyping();
    // The new idea's link to its nearest neighbour counts against the lines.
    if (copy.notices[lineRefusal] > lineRefusedBefore && linksBefore < limit())
        m_problems << u"%1: a link was refused with %2 of its own"_s.arg(copy.access().userName).arg(linksBefore);
}

int Soak::pickOwnIdea(Copy &copy)
{
    const std::vector<int> own = copy.ownIdeas();
    if (own.empty())
        return 0;
    const int slot = own[m_random.bounded(static_cast<int>(own.size()))];
    // A press on it, as the page makes it.
    map::Ideas &ideas = copy.ideas();
    ideas.deselectAll();
    ideas.setCurIdea(slot);
    ideas.selectCurrent();
    return slot;
}

void Soak::moveIdea(Copy &copy)
{
    const int slot = pickOwnIdea(copy);
    if (slot == 0)
        return;
    // One drag step and the release.
    const QString tag = copy.ideas().idea(slot)->tag;
    copy.document().dragIdeas(tag, QPointF(m_random.bounded(-150, 151), m_random.bounded(-150, 151)), false);
    copy.document().finishDrag(tag, false, kPage);
    ++copy.moved;
}

void Soak::deleteIdea(Copy &copy)
{
    if (pickOwnIdea(copy) == 0)
        return;
    copy.document().deleteSelectedIdeas();
    ++copy.deleted;
}

void Soak::addLink(Copy &copy)
{
    std::vector<int> shown;
    for (int slot = 1; slot <= copy.ideas().numideas(); ++slot) {
        if (copy.ideas().inUse(slot) && !copy.ideas().idea(slot)->tag.isEmpty())
            shown.push_back(slot);
    }
    if (shown.size() < 2)
        return;
    // A drag from one idea's link zone onto another it is not linked to yet.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int from = shown[m_random.bounded(static_cast<int>(shown.size()))];
        const int to = shown[m_random.bounded(static_cast<int>(shown.size()))];
        if (from == to || copy.links().linked(from, to))
            continue;
        const int own = copy.ownLinks();
        const QString refusal = lineLimitNotice(limit());
        const int refusedBefore = copy.notices[refusal];
        copy.document().addLink(copy.ideas().idea(to)->tag, copy.ideas().idea(from)->tag);
        if (copy.notices[refusal] > refusedBefore) {
            if (own < limit())
                m_problems << u"%1: a link was refused with %2 of its own"_s.arg(copy.access().userName).arg(own);
        } else if (copy.ownLinks() > own) {
            ++copy.linked;
            if (own >= limit())
                m_problems << u"%1: a link was allowed with %2 of its own"_s.arg(copy.access().userName).arg(own);
        }
        return;
    }
}

void Soak::record(int writer, const View &before, const View &after)
{
    const double at = now();
    for (const auto &[tag, idea] : after.ideas) {
        const auto was = before.ideas.find(tag);
        if (was == before.ideas.end())
            add(writer, {Kind::NewIdea, u"i"_s + tag, false, idea, {}, at, writer});
        else if (was->second.text != idea.text || !samePlace(was->second.centre, idea.centre))
            add(writer, {Kind::MovedIdea, u"i"_s + tag, false, idea, {}, at, writer});
    }
    for (const auto &[tag, idea] : before.ideas) {
        if (!after.ideas.contains(tag))
            add(writer, {Kind::DeletedIdea, u"i"_s + tag, true, {}, {}, at, writer});
    }
    for (const auto &[name, link] : after.links) {
        const auto was = before.links.find(name);
        if (was == before.links.end())
            add(writer, {Kind::NewLink, u"l"_s + name, false, {}, link, at, writer});
        else if (was->second.end1 != link.end1 || was->second.end2 != link.end2)
            add(writer, {Kind::ReendedLink, u"l"_s + name, false, {}, link, at, writer});
    }
    for (const auto &[name, link] : before.links) {
        if (!after.links.contains(name))
            add(writer, {Kind::DeletedLink, u"l"_s + name, true, {}, {}, at, writer});
    }
}

void Soak::add(int writer, Change change)
{
    const int index = static_cast<int>(m_changes.size());
    const QString key = change.key;
    m_changes.push_back(std::move(change));
    // The writer's own page already shows this change, newer than anything
    // it was still waiting for.
    m_pending[writer].erase(key);
    for (int n = 0; n < static_cast<int>(m_copies.size()); ++n) {
        if (n != writer)
            m_pending[n][key].push_back(index);
    }
}

bool Soak::shows(const View &view, const Change &change) const
{
    if (isIdea(change.kind)) {
        const auto found = view.ideas.find(change.key.mid(1));
        if (change.gone)
            return found == view.ideas.end();
        return found != view.ideas.end() && found->second.text == change.idea.text &&
               samePlace(found->second.centre, change.idea.centre);
    }
    const auto found = view.links.find(change.key.mid(1));
    if (change.gone)
        return found == view.links.end();
    return found != view.links.end() && found->second.end1 == change.link.end1 &&
           found->second.end2 == change.link.end2;
}

void Soak::look(int observer)
{
    auto &pending = m_pending[observer];
    if (pending.empty())
        return;
    const double at = now();
    const View view = m_copies[observer]->seen();
    for (auto it = pending.begin(); it != pending.end();) {
        std::deque<int> &waiting = it->second;
        // The newest change the page shows settles the older ones too: it
        // showed them, or something newer, from then on.
        int shown = -1;
        for (int k = static_cast<int>(waiting.size()) - 1; k >= 0 && shown < 0; --k) {
            if (shows(view, m_changes[waiting[k]]))
                shown = k;
        }
        for (int k = 0; k <= shown; ++k) {
            const Change &change = m_changes[waiting.front()];
            waiting.pop_front();
            // Once the run is over the copies poll back to back, which says
            // nothing about their timers.
            if (!m_running) {
                ++m_shownAfterRun;
                continue;
            }
            const double delay = at - change.at;
            m_delays[static_cast<int>(change.kind)].push_back(delay);
            if (k < shown)
                ++m_shownThroughLater;
            if (delay > goal()) {
                const std::vector<double> &restarts = m_copies[observer]->restarts;
                const bool restarted =
                    std::any_of(restarts.begin(), restarts.end(), [&](double t) { return t > change.at && t <= at; });
                ++(restarted ? m_lateAfterRestarts : m_lateOtherwise);
            }
        }
        it = waiting.empty() ? pending.erase(it) : std::next(it);
    }
}

bool Soak::settle()
{
    std::vector<View> last;
    for (auto &copy : m_copies)
        last.push_back(copy->seen());
    // Quiet: a whole round of polls in which no copy's page changed.
    for (m_settleRounds = 1; m_settleRounds <= kMostSettleRounds; ++m_settleRounds) {
        bool changed = false;
        for (int n = 0; n < static_cast<int>(m_copies.size()); ++n) {
            polled(n, [this, n] { m_copies[n]->changePoll().poll(); });
            View v = m_copies[n]->seen();
            changed = changed || !(v == last[n]);
            last[n] = std::move(v);
        }
        if (!changed)
            return true;
    }
    return false;
}

int Soak::check()
{
    // What the folder holds, read as a copy joining now would read it.
    std::map<QString, storage::IdeaRecord> ideas;
    std::map<QString, storage::LinkRecord> links;
    const QDir folder(m_shared);
    for (const QString &file : folder.entryList({u"n*.txt"_s}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(file));
        const std::optional<storage::IdeaRecord> r =
            f.open(QIODevice::ReadOnly) ? storage::readIdeaRecord(f.readAll()) : std::nullopt;
        if (r)
            ideas.emplace(file.chopped(4), *r);
        else
            m_problems << u"the folder holds an idea record that cannot be read: %1"_s.arg(file);
    }
    for (const QString &file : folder.entryList({u"c*.txt"_s}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(file));
        if (f.open(QIODevice::ReadOnly))
            links.emplace(file.chopped(4), storage::readLinkRecord(f.readAll()));
    }

    int differences = 0;
    auto differ = [&](const QString &text) {
        if (++differences <= kMostDifferencesShown)
            std::printf("    %s\n", qPrintable(text));
    };
    for (auto &copy : m_copies) {
        const QString who = copy->access().userName;
        const View v = copy->seen();
        for (const QString &doubled : v.doubled)
            differ(u"%1 holds %2 twice"_s.arg(who, doubled));
        for (const auto &[tag, r] : ideas) {
            const QPointF centre(r.x * kPage.width(), r.y * kPage.height());
            const auto found = v.ideas.find(tag);
            if (found == v.ideas.end())
                differ(u"%1 lacks idea %2 \"%3\" (%4)"_s.arg(who, tag, r.text, r.owner));
            else if (found->second.text != r.text)
                differ(
                    u"%1 shows idea %2 as \"%3\", the record says \"%4\""_s.arg(who, tag, found->second.text, r.text));
            else if (!samePlace(found->second.centre, centre))
                differ(u"%1 shows idea %2 at (%3, %4), the record says (%5, %6)"_s.arg(who, tag)
                           .arg(found->second.centre.x())
                           .arg(found->second.centre.y())
                           .arg(centre.x())
                           .arg(centre.y()));
        }
        for (const auto &[tag, idea] : v.ideas) {
            if (!ideas.contains(tag))
                differ(u"%1 shows idea %2 \"%3\" (%4), which has no record"_s.arg(who, tag, idea.text, idea.owner));
        }
        for (const auto &[name, r] : links) {
            const auto found = v.links.find(name);
            if (found == v.links.end())
                differ(u"%1 lacks link %2 (%3 to %4, %5)"_s.arg(who, name, r.end1, r.end2, r.owner));
            else if (found->second.end1 != r.end1 || found->second.end2 != r.end2)
                differ(u"%1 shows link %2 from %3 to %4, the record says %5 to %6"_s.arg(
                    who, name, found->second.end1, found->second.end2, r.end1, r.end2));
        }
        for (const auto &[name, link] : v.links) {
            if (!links.contains(name))
                differ(u"%1 shows link %2 (%3 to %4, %5), which has no record"_s.arg(who, name, link.end1, link.end2,
                                                                                     link.owner));
        }
    }
    if (differences > kMostDifferencesShown)
        std::printf("    ... and %d more\n", differences - kMostDifferencesShown);

    // The per-pupil limits, as the folder holds them.
    std::map<QString, int> ideasOf;
    std::map<QString, int> linksOf;
    for (const auto &[tag, r] : ideas)
        ++ideasOf[r.owner];
    for (const auto &[name, r] : links)
        ++linksOf[r.owner];
    for (const auto &[owner, count] : ideasOf) {
        if (count > limit())
            m_problems << u"the folder holds %1 ideas of %2"_s.arg(count).arg(owner);
    }
    for (const auto &[owner, count] : linksOf) {
        if (count > limit())
            m_problems << u"the folder holds %1 links of %2"_s.arg(count).arg(owner);
    }
    int dangling = 0;
    for (const auto &[name, r] : links)
        dangling += !ideas.contains(r.end1) || !ideas.contains(r.end2) ? 1 : 0;

    std::printf("  after the run: %d rounds of polls until quiet%s; the folder holds %zu idea and %zu link records "
                "(%d of the links to an idea that is gone)\n",
                m_settleRounds, m_settleRounds > kMostSettleRounds ? " (never quiet)" : "", ideas.size(), links.size(),
                dangling);
    std::printf("  every copy shows exactly what the folder holds: %s\n",
                differences == 0 ? "yes" : qPrintable(u"no, %1 differences"_s.arg(differences)));
    return differences;
}

void Soak::report()
{
    int made = 0, moved = 0, deleted = 0, linked = 0;
    std::map<QString, int> notices;
    std::map<QString, int> errors;
    std::map<QString, int> shown;
    for (auto &copy : m_copies) {
        made += copy->made;
        moved += copy->moved;
        deleted += copy->deleted;
        linked += copy->linked;
        for (const auto &[text, count] : copy->notices)
            notices[text] += count;
        for (const auto &[text, count] : copy->errors)
            errors[text] += count;
        for (const QString &text : std::as_const(copy->answers.shown))
            ++shown[text];
    }
    const int refusedIdeas = notices[ideaLimitNotice(limit())];
    const int refusedLinks = notices[lineLimitNotice(limit())];
    std::printf("  pupils' actions: %d ideas made, %d moves, %d ideas deleted, %d links drawn by hand; "
                "refused at the limit of %d each (red notices): %d ideas, %d links\n",
                made, moved, deleted, linked, limit(), refusedIdeas, refusedLinks);

    const double goal = this->goal();
    std::vector<double> ideaDelays;
    std::vector<double> linkDelays;
    for (int k = 0; k < kKinds; ++k) {
        auto &into = isIdea(static_cast<Kind>(k)) ? ideaDelays : linkDelays;
        into.insert(into.end(), m_delays[k].begin(), m_delays[k].end());
    }
    std::printf("  idea changes shown on the other copies (%zu sightings): worst %.2f s, median %.2f s, "
                "95th percentile %.2f s (goal within %.2f s: %s)\n",
                ideaDelays.size(), worst(ideaDelays), bench::median(ideaDelays), bench::percentile(ideaDelays, 0.95), goal,
                worst(ideaDelays) <= goal ? "met" : "missed");
    std::printf("  link changes shown on the other copies (%zu sightings): worst %.2f s, median %.2f s\n",
                linkDelays.size(), worst(linkDelays), bench::median(linkDelays));
    for (int k = 0; k < kKinds; ++k) {
        const auto &d = m_delays[k];
        const auto late = std::count_if(d.begin(), d.end(), [goal](double s) { return s > goal; });
        std::printf("    %-15s %5zu sightings, worst %.2f s, median %.2f s, later than the goal: %td\n", kKindNames[k],
                    d.size(), worst(d), bench::median(d), late);
    }
    std::printf("    later than the goal: %d on copies whose poll timer was started again while waiting "
                "(it had stopped for a held button), %d on others\n",
                m_lateAfterRestarts, m_lateOtherwise);
    std::printf("    shown only through a newer change of the same idea or link: %d\n", m_shownThroughLater);
    std::printf("    not shown before the end of the run, shown after it: %d\n", m_shownAfterRun);
    int unseen = 0;
    for (const auto &pending : m_pending) {
        for (const auto &[key, waiting] : pending)
            unseen += static_cast<int>(waiting.size());
    }
    std::printf("    never shown (overtaken by a removal no pupil made by hand): %d\n", unseen);
    std::printf("  poll timer ticks: %zu, median %.2f ms, longest %.2f ms\n", m_tickMs.size(), bench::median(m_tickMs),
                worst(m_tickMs));
    for (const auto &[text, count] : notices) {
        if (text != ideaLimitNotice(limit()) && text != lineLimitNotice(limit()))
            std::printf("  other red notice x%d: %s\n", count, qPrintable(text));
    }
    int errorCount = 0;
    for (const auto &[text, count] : errors) {
        std::printf("  reported failure x%d: %s\n", count, qPrintable(text));
        errorCount += count;
    }
    if (errorCount == 0)
        std::printf("  reported failures: none\n");
    for (const auto &[text, count] : shown)
        std::printf("  message window x%d: %s\n", count, qPrintable(text));
}

int Soak::run()
{
    std::printf("share_soak: %zu copies on one shared folder for %d s (seed %u), RefreshIntervalMS %d, page %dx%d\n",
                m_copies.size(), m_options.seconds, m_options.seed, refreshMs(), kPage.width(), kPage.height());
    std::fflush(stdout);
    for (int n = 0; n < static_cast<int>(m_copies.size()); ++n) {
        Copy &copy = *m_copies[n];
        QObject::connect(&copy.pollTimer, &QTimer::timeout, [this, n] { tick(n); });
        copy.actionTimer.setSingleShot(true);
        QObject::connect(&copy.actionTimer, &QTimer::timeout, [this, n] { act(n); });
        // Pupils join one after another, so their polls do not run in step.
        QTimer::singleShot(static_cast<int>(m_random.bounded(refreshMs())), &copy.pollTimer,
                           [&copy] { copy.pollTimer.start(); });
        copy.actionTimer.start(300 + static_cast<int>(m_random.bounded(2200)));
    }
    QTimer::singleShot(m_options.seconds * 1000, QCoreApplication::instance(), &QCoreApplication::quit);
    m_running = true;
    QCoreApplication::exec();
    m_running = false;
    for (auto &copy : m_copies) {
        copy->pollTimer.stop();
        copy->actionTimer.stop();
        copy->pollSchedule().setWanted(false);
    }

    const bool quiet = settle();
    if (!quiet)
        m_settleRounds = kMostSettleRounds + 1;
    report();
    const int differences = check();
    for (const QString &problem : std::as_const(m_problems))
        std::printf("  problem: %s\n", qPrintable(problem));
    return differences == 0 && m_problems.isEmpty() && quiet ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::useOffscreenUnlessSet();
    QGuiApplication application(argc, argv);
    platform::installFontSubstitutions();

    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "share_soak: no temporary folder\n");
        return 1;
    }
    Soak soak(parseOptions(QCoreApplication::arguments()), root.path());
    return soak.run();
}
