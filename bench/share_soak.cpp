// A class sharing one map: each pupil's copy of mindloom is a process of its
// own, joined to the shared folder as opening its "join in.mlm" does, and
// polling it on the program's own poll schedule. Each pupil makes about one
// change every two seconds within the ownership rules and limits: new ideas,
// moves, new texts, deletions and links. Midway one copy is killed and
// started again (it joins again under the same pupil's name) and, on a
// network share, the server goes away for a while.
//
//   share_soak                       on the network share that
//                                    scripts/network-share.sh with ... starts:
//                                    30 copies spread over its mounts, 180 s
//   share_soak --local               10 copies on a folder of this computer, 60 s
//   options: --seconds N --copies N --seed N --outage N (seconds; 0 for none)
//            --logs FOLDER (keeps the copies' logs and program folders there)
//
// Every copy logs, with the monotonic clock all processes of this computer
// share, each change it wrote and each change its page came to show; after
// the run this driver matches them: how long each change took to show on
// every other copy, against the goal (2.5 s on the network share, 0.3 s on a
// local folder). Then every copy polls until nothing changes and logs what
// its page shows; each must show exactly what the folder holds, no idea may
// leave a page unless a pupil deleted it, none may come back, and a change
// made while the server was away must be in the folder afterwards unless
// its record was changed again. Any of those failing gives a non-zero exit;
// a missed speed goal is printed as "missed".

#include "app/program.h"
#include "app/prompts.h"
#include "bench/benchsupport.h"
#include "tests/support/pupilanswers.h"
#include "tests/support/folders.h"
#include "collab/changepoll.h"
#include "collab/pollschedule.h"
#include "edit/mapdocument.h"
#include "map/ideas.h"
#include "map/links.h"
#include "platform/fonts.h"
#include "settings/settings.h"
#include "storage/recordformat.h"
#include "storage/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kPage{1200, 700};
constexpr int kMostDifferencesShown = 40;
constexpr int kMostSettleRounds = 30;
constexpr int kQuietRounds = 3;
// After the pupils stop, the copies go on polling on their own schedules
// for this long before they settle: the last changes are timed too.
constexpr qint64 kLastChangesNs = 10'000'000'000;
// One second, in ns.
constexpr qint64 kSecond = 1'000'000'000;

qint64 now() { return bench::monotonicNs(); }

// The computer's busy and total CPU time so far, in clock ticks, all users.
std::pair<double, double> machineCpu()
{
    QFile stat(u"/proc/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return {0, 0};
    const QStringList f = QString::fromLatin1(stat.readLine()).simplified().split(u' ');
    double busy = 0;
    double total = 0;
    for (qsizetype i = 1; i < f.size(); ++i) {
        total += f[i].toDouble();
        // user nice system idle iowait irq softirq steal
        if (i != 4 && i != 5)
            busy += f[i].toDouble();
    }
    return {busy, total};
}

// CPU seconds used so far by the running sshfs and sshd processes: the
// file server's side of the share, and the mounts'.
double shareCpu()
{
    double ticks = 0;
    const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        const qsizetype open = line.indexOf(u'(');
        const qsizetype close = line.lastIndexOf(u')');
        if (open < 0 || close < 0)
            continue;
        const QString name = line.mid(open + 1, close - open - 1);
        if (name != u"sshfs" && name != u"sshd")
            continue;
        const QStringList f = line.mid(close + 2).split(u' ');
        // utime and stime, fields 14 and 15 of the line.
        ticks += f.value(11).toDouble() + f.value(12).toDouble();
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// ---- what a page shows of one idea or link ------------------------------

// "-" for gone; an idea: text|x|y; a link: end1|end2.
struct State {
    bool gone = true;
    QString text; // an idea's text, or a link's two ends "end1|end2"
    int x = 0;
    int y = 0;

    static State parse(const QString &key, const QString &s)
    {
        State st;
        if (s == u"-")
            return st;
        st.gone = false;
        if (key.startsWith(u'i')) {
            const QStringList parts = s.split(u'|');
            st.text = parts.value(0);
            st.x = parts.value(1).toInt();
            st.y = parts.value(2).toInt();
        } else {
            st.text = s;
        }
        return st;
    }
    // Centres agree to a pixel: records hold them as fractions of the page.
    bool same(const State &o) const
    {
        return gone == o.gone && (gone || (text == o.text && std::abs(x - o.x) <= 1 && std::abs(y - o.y) <= 1));
    }
};

QString ideaState(const QString &text, QPoint centre)
{
    return u"%1|%2|%3"_s.arg(text).arg(centre.x()).arg(centre.y());
}

// ---- one pupil's copy, in its own process -------------------------------

struct ChildOptions {
    QString joinIn;
    QString pupil;
    QString programFolder;
    QString log;
    quint32 seed = 0;
    qint64 actFrom = 0;
    qint64 actUntil = 0;
    qint64 settleAt = 0;
    int observeMs = 100;
};

// The child's log: one line a write, unbuffered, so that a killed copy's
// log holds everything it did up to the kill.
class Log
{
public:
    explicit Log(const QString &path) : m_file(path)
    {
        m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
    }
    void line(const QStringList &fields) { m_file.write((fields.join(u'\t') + u'\n').toUtf8()); }

private:
    QFile m_file;
};

class Pupil : public app::Program
{
public:
    Pupil(const ChildOptions &options)
        : app::Program(options.programFolder), answers(options.pupil), log(options.log), m_options(options),
          m_random(options.seed)
    {
        readSettingsFile();
        seedRandom();
        setPrompts(&answers);
        workingFolder().localDataFolder = QDir(options.programFolder).absoluteFilePath(settings().DataPath);
        workingFolder().path = workingFolder().localDataFolder;
        QDir().mkpath(workingFolder().localDataFolder);
        app::Program::view().pageSize = kPage;
        QObject::connect(&document(), &edit::MapDocument::redNotice,
                         [this](const QString &text) { log.line({u"N"_s, text}); });
    }

    void reportError(const QString &procedure, const QString &description) override
    {
        log.line({u"E"_s, procedure + u" - "_s + description, QString::number(now())});
        app::Program::reportError(procedure, description);
    }

    int start()
    {
        joinSharedMap(m_options.joinIn);
        if (!access().sharedMode || access().userName != m_options.pupil) {
            log.line({u"E"_s, u"did not join the shared map"_s});
            return 1;
        }
        const qint64 joined = now();
        m_last = seen();
        for (const auto &[key, state] : m_last)
            log.line({u"S"_s, QString::number(joined), key, state});
        log.line({u"J"_s, QString::number(joined)});
        // Connected after the schedule's own: runs once the tick is done.
        QObject::connect(&pollSchedule().timer(), &QTimer::timeout, [this] {
            ++m_ticks;
            observe();
        });
        pollSchedule().follow();
        m_observe.setInterval(m_options.observeMs);
        QObject::connect(&m_observe, &QTimer::timeout, [this] { observe(); });
        m_observe.start();
        m_action.setSingleShot(true);
        QObject::connect(&m_action, &QTimer::timeout, [this] { act(); });
        m_action.start(static_cast<int>(std::max<qint64>(0, (m_options.actFrom - now()) / 1'000'000)) +
                       static_cast<int>(m_random.bounded(2000)));
        QTimer::singleShot(static_cast<int>(std::max<qint64>(0, (m_options.settleAt - now()) / 1'000'000)),
                           [this] { settleAndFinish(); });
        return QCoreApplication::exec();
    }

private:
    // Keys "i<tag>" and "l<name>", with their states; doubled tags noted.
    std::map<QString, QString> seen(QStringList *doubled = nullptr)
    {
        std::map<QString, QString> v;
        const map::Ideas &table = ideas();
        for (int slot = 1; slot <= table.numideas(); ++slot) {
            const map::Idea *i = table.idea(slot);
            if (!table.inUse(slot) || i->tag.isEmpty())
                continue;
            if (!v.emplace(u"i"_s + i->tag, ideaState(i->frame.text(), table.ideaCentre(slot))).second && doubled)
                *doubled << i->tag;
        }
        for (int slot = 1; slot <= links().numlinks(); ++slot) {
            const map::Link *l = links().link(slot);
            if (!l || l->name.isEmpty())
                continue;
            if (!v.emplace(u"l"_s + l->name, l->end1 + u'|' + l->end2).second && doubled)
                *doubled << l->name;
        }
        return v;
    }

    // Logs every difference between the page and what was logged last,
    // under the given kind: "S" seen through the poll, "W" written by this
    // pupil.
    void logDifferences(const QString &kind, const QStringList &times)
    {
        QStringList doubled;
        std::map<QString, QString> v = seen(&doubled);
        for (const QString &tag : std::as_const(doubled)) {
            if (!m_doubled.contains(tag)) {
                m_doubled.insert(tag);
                log.line({u"X"_s, QString::number(now()), tag});
            }
        }
        // An idea of someone else's that changed while this pupil acted came
        // from the folder (a tidy-up reads it again): a sighting.
        const QString mine = access().userName + u' ';
        auto put = [&](const QString &key, const QString &state, const QString &text) {
            if (kind == u"W" && key.startsWith(u'i') && !text.startsWith(mine))
                log.line({u"S"_s, times.last(), key, state});
            else
                log.line(QStringList{kind} + times + QStringList{key, state});
        };
        for (const auto &[key, state] : v) {
            const auto was = m_last.find(key);
            if (was == m_last.end() || was->second != state)
                put(key, state, state);
        }
        for (const auto &[key, state] : m_last) {
            if (!v.contains(key))
                put(key, u"-"_s, state);
        }
        m_last = std::move(v);
    }

    void observe() { logDifferences(u"S"_s, {QString::number(now())}); }

    int own()
    {
        int n = 0;
        for (int slot = 1; slot <= ideas().numideas(); ++slot) {
            const map::Idea *i = ideas().idea(slot);
            n += ideas().inUse(slot) && !i->tag.isEmpty() && i->frame.owner == access().userName ? 1 : 0;
        }
        return n;
    }

    // A random idea of this pupil's own, selected as a press on it does;
    // 0 when there is none.
    int pickOwnIdea()
    {
        std::vector<int> mine;
        for (int slot = 1; slot <= ideas().numideas(); ++slot) {
            const map::Idea *i = ideas().idea(slot);
            if (ideas().inUse(slot) && !i->tag.isEmpty() && i->frame.owner == access().userName &&
                document().mayEditIdea(i->tag))
                mine.push_back(slot);
        }
        if (mine.empty())
            return 0;
        const int slot = mine[m_random.bounded(static_cast<int>(mine.size()))];
        document().setCurrent(ideas().idea(slot)->tag, true);
        return slot;
    }

    void act()
    {
        if (now() >= m_options.actUntil)
            return;
        // What the page shows before is what the last look logged, and
        // nothing here reads the folder: every difference after the action
        // is this pupil's own change.
        observe();
        const qint64 began = now();
        log.line({u"B"_s, QString::number(began)});
        const int dice = m_random.bounded(100);
        const int limit = settings().MaxCommentsPerCollaboratee;
        bool deleted = false;
        if (dice < 30 || (dice < 60 && own() == 0)) {
            if (own() < limit || dice < 3) {
                const QPointF at(80 + m_random.bounded(kPage.width() - 160), 40 + m_random.bounded(kPage.height() - 80));
                document().createIdea(at);
                if (document().editing().typing.open)
                    document().commitTyping(u"%1 idea %2"_s.arg(access().userName).arg(++m_made));
            }
        } else if (dice < 60) {
            if (const int slot = pickOwnIdea()) {
                const QString tag = ideas().idea(slot)->tag;
                pollSchedule().hold();
                document().dragIdeas(tag, QPointF(m_random.bounded(-150, 151), m_random.bounded(-150, 151)), false);
                document().finishDrag(tag, false, kPage);
            }
        } else if (dice < 75) {
            if (const int slot = pickOwnIdea()) {
                document().editIdeaText(ideas().idea(slot)->tag);
                document().commitTyping(u"%1 text %2"_s.arg(access().userName).arg(++m_edited));
            }
        } else if (dice < 85) {
            if (pickOwnIdea() != 0) {
                document().deleteSelectedIdeas();
                deleted = true;
            }
        } else {
            std::vector<int> shown;
            for (int slot = 1; slot <= ideas().numideas(); ++slot) {
                if (ideas().inUse(slot) && !ideas().idea(slot)->tag.isEmpty())
                    shown.push_back(slot);
            }
            for (int attempt = 0; attempt < 10 && shown.size() >= 2; ++attempt) {
                const int from = shown[m_random.bounded(static_cast<int>(shown.size()))];
                const int to = shown[m_random.bounded(static_cast<int>(shown.size()))];
                const QString fromTag = ideas().idea(from)->tag;
                const QString toTag = ideas().idea(to)->tag;
                if (from == to || links().linked(fromTag, toTag))
                    continue;
                document().addLink(toTag, fromTag);
                break;
            }
        }
        logDifferences(u"W"_s, {QString::number(began), QString::number(now())});
        // As the page does after deleting: a tidy-up when one is due. It
        // reads the folder again, so what it brings is seen, not written.
        if (deleted) {
            tidyIfDue();
            observe();
        }
        // Every action ends with a release.
        pollSchedule().follow();
        // About one change every two seconds.
        m_action.start(1000 + static_cast<int>(m_random.bounded(2001)));
    }

    void settleAndFinish()
    {
        m_action.stop();
        observe();
        m_observe.stop();
        pollSchedule().setWanted(false);
        pollSchedule().follow();
        // Quiet: several polls in a row, a second apart, that change nothing.
        int quiet = 0;
        int round = 0;
        std::map<QString, QString> last = seen();
        for (round = 1; round <= kMostSettleRounds && quiet < kQuietRounds; ++round) {
            changePoll().poll();
            std::map<QString, QString> v = seen();
            quiet = v == last ? quiet + 1 : 0;
            last = std::move(v);
            if (quiet < kQuietRounds)
                QThread::msleep(1000);
        }
        QStringList doubled;
        for (const auto &[key, state] : seen(&doubled))
            log.line({u"F"_s, key, state});
        for (const QString &tag : std::as_const(doubled))
            log.line({u"X"_s, QString::number(now()), tag});
        for (const QString &text : std::as_const(answers.shown))
            log.line({u"M"_s, text});
        log.line({u"D"_s, QString::number(round - 1), QString::number(quiet >= kQuietRounds ? 1 : 0),
                  QString::number(m_ticks)});
        QCoreApplication::exit(0);
    }

public:
    testsupport::PupilAnswers answers;
    Log log;

private:
    ChildOptions m_options;
    QRandomGenerator m_random;
    std::map<QString, QString> m_last;
    std::set<QString> m_doubled;
    QTimer m_observe;
    QTimer m_action;
    int m_made = 0;
    int m_edited = 0;
    int m_ticks = 0;
};

int runChild(const QStringList &args)
{
    ChildOptions o;
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--join")
            o.joinIn = args[++i];
        else if (arg == u"--pupil")
            o.pupil = args[++i];
        else if (arg == u"--program")
            o.programFolder = args[++i];
        else if (arg == u"--log")
            o.log = args[++i];
        else if (arg == u"--seed")
            o.seed = args[++i].toUInt();
        else if (arg == u"--act-from")
            o.actFrom = args[++i].toLongLong();
        else if (arg == u"--act-until")
            o.actUntil = args[++i].toLongLong();
        else if (arg == u"--settle-at")
            o.settleAt = args[++i].toLongLong();
        else if (arg == u"--observe-ms")
            o.observeMs = args[++i].toInt();
    }
    QDir().mkpath(o.programFolder);
    Pupil pupil(o);
    return pupil.start();
}

// ---- the driver ---------------------------------------------------------

struct Options {
    bool local = false;
    int seconds = 0;
    int copies = 0;
    int outage = 10;
    quint32 seed = 0;
    QString logs;
};

struct Write {
    int run = 0; // the copy's run that wrote it
    qint64 began = 0;
    qint64 ended = 0;
    QString key;
    QString state;
};

// One run of a copy: from its start to its end or its kill.
struct Run {
    int copy = 0;
    QString pupil;
    QString log;
    qint64 started = 0;
    qint64 joined = -1;
    qint64 stopped = -1; // killed at; -1 for a run that ended by itself
    bool finished = false;
    bool quiet = false;
    int settleRounds = 0;
    int ticks = 0;
    bool inAction = false; // its log ends inside an action
    // Per key, what the page showed from when on (its own writes included).
    std::map<QString, std::vector<std::pair<qint64, QString>>> timeline;
    std::map<QString, QString> final;
    QStringList doubled;
    std::map<QString, int> notices;
    std::map<QString, int> errors;
    std::map<QString, int> messages;
};

double worst(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

class Driver
{
public:
    Driver(const Options &options, const QString &root) : m_options(options), m_root(root) {}
    int run();

private:
    void startRun(int copy);
    void kill(int copy);
    void readLogs();
    void matchSightings();
    void checkPages();
    void checkOutage();
    int checkFolder();
    void report();
    std::map<QString, QString> folderContents() const;
    const Write *lastWrite(const QString &key, qint64 after) const;
    bool deletedBy(const QString &ideaKey, qint64 before) const;
    // A new idea was given the name after its idea had been deleted: names are
    // drawn at random, and a deleted idea's name is free again.
    bool madeAgain(const QString &ideaKey, qint64 before) const;
    bool killedMidAction(const QString &ideaText, qint64 at) const;

    Options m_options;
    QString m_root;
    const testsupport::ShareRig m_share = testsupport::shareRig();
    QString m_shared; // the folder as this driver reads it
    QStringList m_mounts;
    std::vector<QString> m_joinIn; // per copy
    qint64 m_actFrom = 0;
    qint64 m_actUntil = 0;
    qint64 m_settleAt = 0;
    qint64 m_outageFrom = -1;
    qint64 m_outageUntil = -1;
    std::vector<std::unique_ptr<QProcess>> m_processes; // per copy, the current one
    std::vector<Run> m_runs;
    std::vector<int> m_currentRun; // per copy
    std::vector<Write> m_writes;
    std::map<QString, std::vector<int>> m_writesOf; // by key, in time order
    QStringList m_problems;
    // Delays, in seconds.
    std::map<QString, std::vector<double>> m_delays; // by kind of change
    std::vector<double> m_toEveryone;                // per change, its slowest copy
    int m_shownAfterRun = 0;
    double m_slowestDelay = 0;
    QString m_slowest;
    int m_neverShown = 0;
    std::vector<double> m_outageWritesShown;
    int m_outageWrites = 0;
    int m_outageWritesKept = 0;
    int m_outageWritesOvertaken = 0;
};

QString kindOf(const Write &w, bool wasThere)
{
    const bool idea = w.key.startsWith(u'i');
    if (w.state == u"-")
        return idea ? u"deleted ideas"_s : u"deleted links"_s;
    if (!wasThere)
        return idea ? u"new ideas"_s : u"new links"_s;
    return idea ? u"moved or new text"_s : u"re-ended links"_s;
}

void Driver::startRun(int copy)
{
    Run run;
    run.copy = copy;
    run.pupil = u"pupil%1"_s.arg(copy + 1);
    const int number = static_cast<int>(std::count_if(m_runs.begin(), m_runs.end(),
                                                      [copy](const Run &r) { return r.copy == copy; })) + 1;
    run.log = QDir(m_root).filePath(u"copy%1-run%2.log"_s.arg(copy + 1).arg(number));
    run.started = now();
    auto process = std::make_unique<QProcess>();
    process->setProgram(QCoreApplication::applicationFilePath());
    process->setArguments({u"--child"_s,
                           u"--join"_s, m_joinIn[copy],
                           u"--pupil"_s, run.pupil,
                           u"--program"_s, QDir(m_root).filePath(u"program%1"_s.arg(copy + 1)),
                           u"--log"_s, run.log,
                           u"--seed"_s, QString::number(m_options.seed + 7919u * (copy + 1) + number),
                           u"--act-from"_s, QString::number(m_actFrom),
                           u"--act-until"_s, QString::number(m_actUntil),
                           u"--settle-at"_s, QString::number(m_settleAt),
                           u"--observe-ms"_s, QString::number(m_options.local ? 20 : 100)});
    const QString err = QDir(m_root).filePath(u"copy%1-run%2.err"_s.arg(copy + 1).arg(number));
    process->setStandardOutputFile(err);
    process->setStandardErrorFile(err, QIODevice::Append);
    process->start();
    if (!process->waitForStarted(10000))
        m_problems << u"%1 could not be started"_s.arg(run.pupil);
    m_processes[copy] = std::move(process);
    m_currentRun[copy] = static_cast<int>(m_runs.size());
    m_runs.push_back(run);
}

void Driver::kill(int copy)
{
    m_runs[m_currentRun[copy]].stopped = now();
    m_processes[copy]->kill(); // SIGKILL: no goodbye
    m_processes[copy]->waitForFinished(10000);
}

int Driver::run()
{
    const bool network = !m_options.local;
    if (network) {
        m_shared = m_share.exported;
        m_mounts = m_share.mounts;
        testsupport::emptyFolder(m_shared);
        // The teacher shares the map through the first mount.
        app::Program::writeSharedMarkers(m_mounts.front());
    } else {
        m_shared = QDir(m_root).filePath(u"shared map"_s);
        QDir().mkpath(m_shared);
        app::Program::writeSharedMarkers(m_shared);
    }
    const int copies = m_options.copies;
    for (int n = 0; n < copies; ++n) {
        // Groups of copies, one mount each: copies of one group share one
        // mount's caches, as the pupils of one computer room might.
        const QString folder =
            network ? m_mounts[static_cast<qsizetype>(n) * m_mounts.size() / copies] : m_shared;
        m_joinIn.push_back(QDir(folder).filePath(u"join in.mlm"_s));
    }
    app::Program probe(QDir(m_root).filePath(u"probe"_s));
    probe.readSettingsFile();
    const int refreshMs = probe.settings().RefreshIntervalMS;
    const int limit = probe.settings().MaxCommentsPerCollaboratee;
    const double goal = network ? 2.5 : 0.3;

    std::printf("share_soak: %d copies as processes on %s for %d s (seed %u), RefreshIntervalMS %d, "
                "limit %d ideas and %d links a pupil\n",
                copies,
                network ? qPrintable(u"%1 sshfs mounts of one folder"_s.arg(m_mounts.size()))
                        : "one folder of this computer",
                m_options.seconds, m_options.seed, refreshMs, limit, limit);
    std::fflush(stdout);

    // Starting many programs at once on a small computer takes a while: the
    // pupils begin together once all have had time to join.
    const qint64 started = now();
    const std::pair<double, double> machineBefore = machineCpu();
    const double shareBefore = shareCpu();
    m_actFrom = started + std::max<qint64>(8, copies / 2) * kSecond;
    m_actUntil = m_actFrom + m_options.seconds * kSecond;
    m_settleAt = m_actUntil + kLastChangesNs;
    m_processes.resize(copies);
    m_currentRun.resize(copies);
    for (int n = 0; n < copies; ++n)
        startRun(n);

    auto sleepUntil = [](qint64 at) {
        while (now() < at)
            QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>((at - now()) / 1'000'000, 1, 200)));
    };
    // One copy is killed and started again midway; later the server goes
    // away for a while.
    const int victim = copies / 2;
    sleepUntil(m_actFrom + m_options.seconds * kSecond * 2 / 5);
    kill(victim);
    std::printf("  %.1f s: pupil%d's copy killed\n", (now() - m_actFrom) / 1e9, victim + 1);
    QThread::msleep(3000);
    startRun(victim);
    std::printf("  %.1f s: pupil%d's copy started again\n", (now() - m_actFrom) / 1e9, victim + 1);
    std::fflush(stdout);
    if (network && m_options.outage > 0) {
        sleepUntil(m_actFrom + m_options.seconds * kSecond * 3 / 5);
        m_outageFrom = now();
        const int status = QProcess::execute(m_share.script, {u"outage"_s, QString::number(m_options.outage)});
        m_outageUntil = now();
        std::printf("  %.1f s to %.1f s: the server away (sshd stopped for %d s)\n", (m_outageFrom - m_actFrom) / 1e9,
                    (m_outageUntil - m_actFrom) / 1e9, m_options.outage);
        if (status != 0)
            m_problems << u"the outage could not be made (exit %1)"_s.arg(status);
        std::fflush(stdout);
    }
    // The copies stop on their own once they have settled.
    for (int n = 0; n < copies; ++n) {
        const qint64 left = m_settleAt + (kMostSettleRounds + 60) * kSecond - now();
        QProcess &process = *m_processes[n];
        if (!process.waitForFinished(static_cast<int>(std::max<qint64>(1000, left / 1'000'000)))) {
            m_problems << u"pupil%1's copy did not finish; killed"_s.arg(n + 1);
            process.kill();
            process.waitForFinished(5000);
        } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            m_problems << u"pupil%1's copy ended with status %2"_s.arg(n + 1).arg(process.exitCode());
        }
    }
    const qint64 ended = now();
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const double cpu = children.ru_utime.tv_sec + children.ru_stime.tv_sec +
                       (children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    const std::pair<double, double> machineAfter = machineCpu();
    const double shareUsed = shareCpu() - shareBefore;

    readLogs();
    matchSightings();
    checkPages();
    checkOutage();
    report();

    std::vector<double> toEveryone = m_toEveryone;
    std::printf("  a change reaching every other copy (%zu changes): worst %.2f s, median %.2f s, 95th percentile "
                "%.2f s (goal within %.1f s: %s)\n",
                toEveryone.size(), worst(toEveryone), bench::median(toEveryone),
                bench::percentile(toEveryone, 0.95), goal, worst(toEveryone) <= goal ? "met" : "missed");
    std::printf("  CPU: the copies used %.0f s of CPU in %.0f s on %d cores (%.0f%%)%s; the whole computer, every user "
                "included, was %.0f%% busy; load average at the end %.1f\n",
                cpu, (ended - started) / 1e9, QThread::idealThreadCount(),
                100.0 * cpu / ((ended - started) / 1e9 * QThread::idealThreadCount()),
                network ? qPrintable(u", the sshfs and sshd processes running at the end about %1 s"_s.arg(shareUsed, 0, 'f', 0))
                        : "",
                100.0 * (machineAfter.first - machineBefore.first) /
                    std::max(1.0, machineAfter.second - machineBefore.second),
                load[0]);
    const int differences = checkFolder();
    for (const QString &problem : m_problems.mid(0, kMostDifferencesShown))
        std::printf("  problem: %s\n", qPrintable(problem));
    if (m_problems.size() > kMostDifferencesShown)
        std::printf("  ... and %lld more problems\n", static_cast<long long>(m_problems.size() - kMostDifferencesShown));
    std::fflush(stdout);
    return differences == 0 && m_problems.isEmpty() ? 0 : 1;
}

void Driver::readLogs()
{
    for (int r = 0; r < static_cast<int>(m_runs.size()); ++r) {
        Run &run = m_runs[r];
        QFile file(run.log);
        if (!file.open(QIODevice::ReadOnly)) {
            m_problems << u"%1 left no log"_s.arg(run.pupil);
            continue;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        run.inAction = false;
        for (const QString &line : lines) {
            const QStringList f = line.split(u'\t');
            const QString &type = f[0];
            if (type == u"J") {
                run.joined = f.value(1).toLongLong();
            } else if (type == u"S" && f.size() >= 4) {
                run.timeline[f[2]].push_back({f[1].toLongLong(), f[3]});
            } else if (type == u"B") {
                run.inAction = true;
            } else if (type == u"W" && f.size() >= 5) {
                run.inAction = false;
                Write w{r, f[1].toLongLong(), f[2].toLongLong(), f[3], f[4]};
                run.timeline[w.key].push_back({w.ended, w.state});
                m_writes.push_back(w);
            } else if (type == u"F" && f.size() >= 3) {
                run.final[f[1]] = f[2];
            } else if (type == u"X" && f.size() >= 3) {
                run.doubled << f[2];
            } else if (type == u"N") {
                ++run.notices[f.value(1)];
            } else if (type == u"E") {
                ++run.errors[f.value(1)];
            } else if (type == u"M") {
                ++run.messages[f.value(1)];
            } else if (type == u"D") {
                run.finished = true;
                run.settleRounds = f.value(1).toInt();
                run.quiet = f.value(2) == u"1";
                run.ticks = f.value(3).toInt();
            }
        }
        if (run.joined < 0)
            m_problems << u"%1 (run from %2 s) never joined"_s.arg(run.pupil).arg((run.started - m_actFrom) / 1e9);
        if (run.stopped < 0 && !run.finished)
            m_problems << u"%1 did not finish its run"_s.arg(run.pupil);
        if (run.finished && !run.quiet)
            m_problems << u"%1's page never came to rest after the run"_s.arg(run.pupil);
    }
    std::sort(m_writes.begin(), m_writes.end(), [](const Write &a, const Write &b) { return a.ended < b.ended; });
    for (int k = 0; k < static_cast<int>(m_writes.size()); ++k)
        m_writesOf[m_writes[k].key].push_back(k);
}

const Write *Driver::lastWrite(const QString &key, qint64 after) const
{
    const auto found = m_writesOf.find(key);
    if (found == m_writesOf.end())
        return nullptr;
    const Write &w = m_writes[found->second.back()];
    return w.ended > after ? &w : nullptr;
}

// A pupil deleted the idea before the moment.
bool Driver::deletedBy(const QString &ideaKey, qint64 before) const
{
    const auto found = m_writesOf.find(ideaKey);
    if (found == m_writesOf.end())
        return false;
    return std::any_of(found->second.begin(), found->second.end(), [&](int k) {
        return m_writes[k].state == u"-" && m_writes[k].began <= before;
    });
}

bool Driver::madeAgain(const QString &ideaKey, qint64 before) const
{
    const auto found = m_writesOf.find(ideaKey);
    if (found == m_writesOf.end())
        return false;
    qint64 deleted = -1;
    for (const int k : found->second) {
        if (m_writes[k].state == u"-" && m_writes[k].began <= before)
            deleted = std::max(deleted, m_writes[k].began);
    }
    return deleted >= 0 && std::any_of(found->second.begin(), found->second.end(), [&](int k) {
               return m_writes[k].state != u"-" && m_writes[k].began > deleted && m_writes[k].began <= before;
           });
}

void Driver::matchSightings()
{
    for (int k = 0; k < static_cast<int>(m_writes.size()); ++k) {
        const Write &w = m_writes[k];
        const Run &writer = m_runs[w.run];
        const State wanted = State::parse(w.key, w.state);
        // Was the key on the writer's page before this write?
        bool wasThere = false;
        for (const auto &[at, state] : writer.timeline.at(w.key)) {
            if (at >= w.ended)
                break;
            wasThere = state != u"-";
        }
        // Later writes of the same key: showing one of them shows this one
        // too, or something newer.
        const std::vector<int> &sameKey = m_writesOf[w.key];
        // Changes made while the server was away, or too shortly before for
        // the others to have polled, are timed from its return.
        const bool outage = m_outageFrom >= 0 && w.began < m_outageUntil && w.ended > m_outageFrom - 3 * kSecond;
        double slowest = 0;
        bool everyone = true;
        for (int r = 0; r < static_cast<int>(m_runs.size()); ++r) {
            const Run &observer = m_runs[r];
            // Only copies that were there all the while: joined before the
            // change and not killed before it could show.
            if (observer.pupil == writer.pupil || observer.joined < 0 || observer.joined > w.began ||
                (observer.stopped >= 0 && observer.stopped < w.ended + 30 * kSecond))
                continue;
            std::optional<qint64> shownAt;
            const auto line = observer.timeline.find(w.key);
            if (line != observer.timeline.end()) {
                for (const auto &[at, state] : line->second) {
                    if (at < w.began)
                        continue;
                    const State s = State::parse(w.key, state);
                    bool match = s.same(wanted);
                    for (auto later = std::upper_bound(sameKey.begin(), sameKey.end(), k); !match && later != sameKey.end() &&
                                                                                         m_writes[*later].began <= at;
                         ++later)
                        match = s.same(State::parse(w.key, m_writes[*later].state));
                    if (match) {
                        shownAt = at;
                        break;
                    }
                }
            }
            if (!shownAt) {
                ++m_neverShown;
                everyone = false;
                continue;
            }
            if (*shownAt >= m_settleAt) {
                ++m_shownAfterRun;
                everyone = false;
                continue;
            }
            const double delay = std::max<qint64>(0, *shownAt - w.ended) / 1e9;
            if (outage) {
                slowest = std::max(slowest, (*shownAt - m_outageUntil) / 1e9);
                continue;
            }
            m_delays[kindOf(w, wasThere)].push_back(delay);
            slowest = std::max(slowest, delay);
            if (delay > m_slowestDelay) {
                m_slowestDelay = delay;
                m_slowest = u"%1's change of %2 to %3 at %4 s, shown on %5's page %6 s later"_s
                                .arg(writer.pupil, w.key, w.state)
                                .arg((w.ended - m_actFrom) / 1e9, 0, 'f', 2)
                                .arg(observer.pupil)
                                .arg(delay, 0, 'f', 2);
            }
        }
        if (outage)
            m_outageWritesShown.push_back(slowest);
        else if (everyone)
            m_toEveryone.push_back(slowest);
    }
}

// A copy killed in the middle of an action may have deleted one of its own
// ideas without logging it.
bool Driver::killedMidAction(const QString &ideaText, qint64 at) const
{
    return std::any_of(m_runs.begin(), m_runs.end(), [&](const Run &r) {
        return r.stopped >= 0 && r.inAction && at >= r.stopped - kSecond && ideaText.startsWith(r.pupil + u' ');
    });
}

// No idea leaves a page unless a pupil deleted it, and none comes back.
void Driver::checkPages()
{
    int lost = 0;
    int lostInOutage = 0;
    int back = 0;
    for (const Run &run : m_runs) {
        for (const QString &tag : run.doubled)
            m_problems << u"%1 showed %2 twice"_s.arg(run.pupil, tag);
        for (const auto &[key, line] : run.timeline) {
            if (!key.startsWith(u'i'))
                continue;
            bool gone = false;
            bool there = false;
            QString lastText;
            for (const auto &[at, state] : line) {
                if (state == u"-") {
                    if (there && !deletedBy(key, at) && !killedMidAction(lastText, at)) {
                        ++lost;
                        const bool inOutage =
                            m_outageFrom >= 0 && at >= m_outageFrom && at <= m_outageUntil + 5 * kSecond;
                        lostInOutage += inOutage ? 1 : 0;
                        m_problems << u"%1's page lost idea %2 at %3 s%4 with no pupil deleting it"_s
                                              .arg(run.pupil, key.mid(1))
                                              .arg((at - m_actFrom) / 1e9, 0, 'f', 2)
                                              .arg(inOutage ? u" (during the outage)"_s : QString());
                    }
                    gone = there || gone;
                    there = false;
                } else {
                    if (gone && !madeAgain(key, at)) {
                        ++back;
                        m_problems << u"%1's page showed idea %2 again at %3 s after it had gone"_s
                                          .arg(run.pupil, key.mid(1))
                                          .arg((at - m_actFrom) / 1e9, 0, 'f', 2);
                    }
                    gone = false;
                    there = true;
                    lastText = State::parse(key, state).text;
                }
            }
        }
    }
    std::printf("  pages: ideas that left a page with no pupil deleting them: %d (%d during the outage); "
                "ideas that came back after going: %d\n",
                lost, lostInOutage, back);
}

// A change made while the server was away is in the folder afterwards,
// unless its record was changed again (or its idea deleted) later.
void Driver::checkOutage()
{
    if (m_outageFrom < 0)
        return;
    const std::map<QString, QString> held = folderContents();
    for (const Write &w : m_writes) {
        if (w.began >= m_outageUntil || w.ended <= m_outageFrom)
            continue;
        ++m_outageWrites;
        if (lastWrite(w.key, w.ended)) {
            ++m_outageWritesOvertaken;
            continue;
        }
        const auto found = held.find(w.key);
        const State inFolder = found == held.end() ? State{} : State::parse(w.key, found->second);
        if (inFolder.same(State::parse(w.key, w.state))) {
            ++m_outageWritesKept;
            continue;
        }
        // A link goes with a deleted idea.
        if (w.key.startsWith(u'l') && w.state != u"-") {
            const QStringList ends = w.state.split(u'|');
            if (deletedBy(u"i"_s + ends.value(0), m_settleAt) || deletedBy(u"i"_s + ends.value(1), m_settleAt)) {
                ++m_outageWritesOvertaken;
                continue;
            }
        }
        m_problems << u"%1's change of %2 made while the server was away (at %3 s) is not in the folder: it holds %4, "
                      "the change was %5 (%6)"_s.arg(m_runs[w.run].pupil, w.key)
                          .arg((w.began - m_actFrom) / 1e9, 0, 'f', 2)
                          .arg(found == held.end() ? u"nothing"_s : found->second, w.state,
                               QFileInfo(m_runs[w.run].log).fileName());
    }
    std::printf("  changes made while the server was away: %d; in the folder afterwards: %d; changed again later: %d; "
                "those and the changes just before it shown on every copy at worst %.2f s after the server was back\n",
                m_outageWrites, m_outageWritesKept, m_outageWritesOvertaken, worst(m_outageWritesShown));
}

std::map<QString, QString> Driver::folderContents() const
{
    std::map<QString, QString> held;
    const QDir folder(m_shared);
    for (const QString &file : folder.entryList({u"n*.txt"_s}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(file));
        const std::optional<storage::IdeaRecord> r =
            f.open(QIODevice::ReadOnly) ? storage::readIdeaRecord(f.readAll()) : std::nullopt;
        held[u"i"_s + file.chopped(4)] =
            r ? ideaState(r->text, QPoint(qRound(r->x * kPage.width()), qRound(r->y * kPage.height())))
              : u"<unreadable>"_s;
    }
    for (const QString &file : folder.entryList({u"c*.txt"_s}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const storage::LinkRecord r = storage::readLinkRecord(f.readAll());
        held[u"l"_s + file.chopped(4)] = r.end1 + u'|' + r.end2;
    }
    return held;
}

// Every copy shows exactly what the folder holds, and the folder holds each
// idea's last change.
int Driver::checkFolder()
{
    const std::map<QString, QString> held = folderContents();
    int differences = 0;
    auto differ = [&](const QString &text) {
        if (++differences <= kMostDifferencesShown)
            std::printf("    %s\n", qPrintable(text));
    };
    int ideas = 0;
    for (const auto &[key, state] : held) {
        ideas += key.startsWith(u'i') ? 1 : 0;
        if (state == u"<unreadable>")
            differ(u"the folder holds a record that cannot be read: %1"_s.arg(key));
    }
    for (int copy = 0; copy < m_options.copies; ++copy) {
        const Run &run = m_runs[m_currentRun[copy]];
        if (!run.finished)
            continue;
        for (const auto &[key, state] : held) {
            const auto found = run.final.find(key);
            const QString log = QFileInfo(run.log).fileName();
            if (found == run.final.end())
                differ(u"%1 lacks %2 (%3; %4)"_s.arg(run.pupil, key, state, log));
            else if (!State::parse(key, found->second).same(State::parse(key, state)))
                differ(u"%1 shows %2 as %3, the folder holds %4 (%5)"_s.arg(run.pupil, key, found->second, state, log));
        }
        for (const auto &[key, state] : run.final) {
            if (!held.contains(key))
                differ(u"%1 shows %2 (%3), which has no record (%4)"_s.arg(run.pupil, key, state,
                                                                         QFileInfo(run.log).fileName()));
        }
    }
    // The folder against the pupils' last changes of each idea: none lost,
    // none brought back.
    int unlike = 0;
    for (const auto &[key, indices] : m_writesOf) {
        if (!key.startsWith(u'i'))
            continue;
        const Write &last = m_writes[indices.back()];
        const auto found = held.find(key);
        const State inFolder = found == held.end() ? State{} : State::parse(key, found->second);
        if (inFolder.same(State::parse(key, last.state)))
            continue;
        const Run &writer = m_runs[last.run];
        // A kill in the middle of an action may leave a change unlogged.
        if (writer.stopped >= 0 && writer.inAction)
            continue;
        ++unlike;
        differ(u"the folder holds %1 as %2, %3's last change made it %4"_s.arg(
            key, found == held.end() ? u"nothing"_s : found->second, writer.pupil, last.state));
    }
    if (differences > kMostDifferencesShown)
        std::printf("    ... and %d more\n", differences - kMostDifferencesShown);
    int settleRounds = 0;
    for (const Run &run : m_runs)
        settleRounds = std::max(settleRounds, run.settleRounds);
    std::printf("  after the run: at most %d polls until quiet; the folder holds %d idea and %zu link records; "
                "ideas whose record is not their last change: %d\n",
                settleRounds, ideas, held.size() - ideas, unlike);
    std::printf("  every copy shows exactly what the folder holds: %s\n",
                differences == 0 ? "yes" : qPrintable(u"no, %1 differences"_s.arg(differences)));
    return differences;
}

void Driver::report()
{
    std::map<QString, int> notices, errors, messages;
    int ticks = 0;
    for (const Run &run : m_runs) {
        for (const auto &[text, count] : run.notices)
            notices[text] += count;
        for (const auto &[text, count] : run.errors)
            errors[text] += count;
        for (const auto &[text, count] : run.messages)
            messages[text] += count;
        ticks += run.ticks;
    }
    std::map<QString, int> written;
    for (const Write &w : m_writes)
        ++written[w.key.startsWith(u'i') ? (w.state == u"-" ? u"idea deletions"_s : u"idea changes"_s)
                                         : (w.state == u"-" ? u"link deletions"_s : u"link changes"_s)];
    std::printf("  pupils' changes: %zu record changes (", m_writes.size());
    bool first = true;
    for (const auto &[what, count] : written) {
        std::printf("%s%d %s", first ? "" : ", ", count, qPrintable(what));
        first = false;
    }
    std::printf(")\n");
    for (const auto &[kind, delays] : m_delays)
        std::printf("    %-18s %6zu sightings, worst %.2f s, median %.2f s, 95th percentile %.2f s\n", qPrintable(kind),
                    delays.size(), worst(delays), bench::median(delays), bench::percentile(delays, 0.95));
    std::printf("    not shown before the copies settled, shown after: %d; never shown (overtaken by a removal): %d\n",
                m_shownAfterRun, m_neverShown);
    if (!m_slowest.isEmpty())
        std::printf("    slowest: %s\n", qPrintable(m_slowest));
    std::printf("  poll timer ticks of the copies that finished: %d\n", ticks);
    for (const auto &[text, count] : notices)
        std::printf("  red notice x%d: %s\n", count, qPrintable(text));
    int failures = 0;
    for (const auto &[text, count] : errors) {
        std::printf("  reported failure x%d: %s\n", count, qPrintable(text));
        failures += count;
    }
    if (failures == 0)
        std::printf("  reported failures: none\n");
    for (const auto &[text, count] : messages)
        std::printf("  message window x%d: %s\n", count, qPrintable(text));
}

Options parseOptions(const QStringList &args)
{
    Options options;
    options.seed = QRandomGenerator::system()->generate();
    options.local = args.contains(u"--local"_s);
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == u"--seconds" && hasValue)
            options.seconds = std::max(10, args[++i].toInt());
        else if (arg == u"--copies" && hasValue)
            options.copies = std::clamp(args[++i].toInt(), 2, 60);
        else if (arg == u"--seed" && hasValue)
            options.seed = args[++i].toUInt();
        else if (arg == u"--outage" && hasValue)
            options.outage = std::max(0, args[++i].toInt());
        else if (arg == u"--logs" && hasValue)
            options.logs = QDir(args[++i]).absolutePath();
        // bench/run hands every benchmark the same arguments; the others'
        // options are not ours.
    }
    if (!options.local && !testsupport::shareRig().running()) {
        std::printf("share_soak: no network share (start it with scripts/network-share.sh with ...); "
                    "running on a local folder instead\n");
        options.local = true;
    }
    if (options.seconds == 0)
        options.seconds = options.local ? 60 : 180;
    if (options.copies == 0)
        options.copies = options.local ? 10 : 30;
    return options;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::useOffscreenUnlessSet();
    QGuiApplication application(argc, argv);
    platform::installFontSubstitutions();
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(u"--child"_s))
        return runChild(args);

    const Options options = parseOptions(args);
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "share_soak: no temporary folder\n");
        return 1;
    }
    if (!options.logs.isEmpty())
        QDir().mkpath(options.logs);
    Driver driver(options, options.logs.isEmpty() ? root.path() : options.logs);
    return driver.run();
}
