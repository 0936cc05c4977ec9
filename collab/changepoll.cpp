#include "collab/changepoll.h"

#include "common/numbers.h"
#include "common/paths.h"
#include "edit/mapdocument.h"
#include "map/access.h"
#include "map/host.h"
#include "map/ideas.h"
#include "map/links.h"
#include "settings/settings.h"
#include "storage/recordformat.h"
#include "storage/records.h"
#include "storage/workingfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <utility>

namespace collab {
namespace {

QString withoutTxt(const QString &fileName)
{
    return fileName.chopped(4);
}

} // namespace

ChangePoll::ChangePoll(map::Host &host, edit::MapDocument &document, storage::Records &records)
    : m_host(host), m_document(document), m_ideas(document.ideas()), m_links(document.links()), m_records(records)
{
    m_clock.start();
}

bool ChangePoll::warnMode() const
{
    return m_host.settings().errorHandleMode == u"warn";
}

void ChangePoll::tick(int periodMs)
{
    // A message box opened by a pass runs the timer too: never a poll
    // inside a poll or a tidy-up.
    if (m_paused || m_polling || m_tidying)
        return;
    // A look costs one call, so it is made on every tick at the usual
    // interval; a longer interval spaces the looks out.
    m_elapsedMs += periodMs;
    if (m_elapsedMs < m_host.settings().RefreshIntervalMS / 4)
        return;
    m_elapsedMs = 0;
    lookAndPass(false);
}

void ChangePoll::folderNoticed()
{
    if (m_paused || m_polling || m_tidying)
        return;
    lookAndPass(true);
}

void ChangePoll::lookAndPass(bool noticed)
{
    const QString folder = m_records.folder();
    if (folder != m_lookedAt) {
        m_look.forget();
        m_lookedAt = folder;
    }
    ++m_counts.looks;
    // The times are taken before the pass: a change during it shows at the
    // next look.
    const qint64 lookedMs = m_clock.elapsed();
    const std::optional<FolderTimes> times = readFolderTimes(folder);
    if (times)
        m_records.setFolderModified(folder, times->modifiedNs);
    const bool needed = m_look.passNeeded(times, lookedMs);
    // While the folder is away, or changes wait to be written, every look
    // tries again.
    if (!needed && !noticed && !m_folderAway && !m_records.hasUnwritten() && m_missingSince.isEmpty())
        return;
    ++m_counts.passes;
    QElapsedTimer took;
    took.start();
    if (poll())
        m_look.passMade(lookedMs);
    if (warnMode())
        Q_EMIT redNotice(common::formatSingle(static_cast<float>(took.elapsed()) / 1000.0F));
}

bool ChangePoll::poll()
{
    const bool wasPolling = std::exchange(m_polling, true);
    bool whole = false;
    if (folderThere()) {
        m_document.writeKeptRecords();
        const bool ideas = lookForNewNodeData();
        const bool links = lookForNewLineData();
        whole = ideas && links;
    }
    m_document.redrawAllLinks();
    m_polling = wasPolling;
    // The passes' own checks are refused while the poll runs; this one is not.
    tidyIfDue();
    return whole;
}

bool ChangePoll::folderThere()
{
    const QString folder = m_records.folder();
    const bool there = m_host.access().sharedMode ? storage::isSharedMapFolder(folder) : QDir(folder).exists();
    if (!there)
        m_host.reportError(QStringLiteral("lookForNewNodeData"), QStringLiteral("Path not found"));
    setFolderAway(!there);
    return there;
}

void ChangePoll::setFolderAway(bool away)
{
    if (away && !m_folderAway && m_host.access().sharedMode)
        Q_EMIT redNotice(folderAwayNotice());
    m_folderAway = away;
}

QString ChangePoll::folderAwayNotice()
{
    return QStringLiteral("The shared folder cannot be reached. Your map stays as it is until it is back.");
}

void ChangePoll::killStupidNoNameFile()
{
    if (QDir::isAbsolutePath(m_records.folder()))
        QFile::remove(common::joinPath(m_records.folder(), QStringLiteral(".txt")));
}

std::optional<QSet<QString>> ChangePoll::readPass(const Pass &pass)
{
    const std::optional<QStringList> listed =
        m_records.list(pass.pattern, m_host.access().sharedMode ? storage::sharedMarkerFile() : QString());
    if (!listed) {
        // A folder that cannot be read (a network share gone for a moment)
        // is not a map whose records were all deleted.
        m_host.reportError(pass.procedure, QStringLiteral("Path not found"));
        setFolderAway(true);
        return std::nullopt;
    }
    for (const QString &file : *listed) {
        if (m_records.workingFolder().busy)
            return std::nullopt; // the rest waits for the next poll
        const QString name = withoutTxt(file);
        const int slot = pass.known.value(name);
        if (slot == 0) {
            pass.add(name);
            continue;
        }
        // A change of this copy's that the folder could not take yet is
        // the page's: the kept changes' own check decides about it.
        if (m_records.isUnwritten(name))
            continue;
        const QString stored = pass.storedStamp(slot);
        const QString stamp = m_records.stamp(name, stored);
        if (stamp.isEmpty()) {
            if (warnMode())
                Q_EMIT redNotice(pass.vanishedNotice);
            continue;
        }
        if (!storage::Records::sameVersion(stamp, stored))
            pass.change(name);
        else if (storage::Records::hasDigest(stored) && m_records.settled(stamp))
            // Past the folder's latest changes, the record can no longer
            // be rewritten unseen within its tick: its time and size will do.
            m_document.setStamp(name, storage::Records::withoutDigest(stamp));
    }
    return QSet<QString>(listed->begin(), listed->end());
}

bool ChangePoll::lookForNewNodeData()
{
    killStupidNoNameFile();
    Pass pass{QStringLiteral("n*.txt"), QStringLiteral("lookForNewNodeData"),
              QStringLiteral("lookForNewNodeData- file not exist"), {},
              [this](int slot) { return m_ideas.idea(slot)->timeStamp; },
              [this](const QString &tag) { m_document.ideaRecordAdded(tag); },
              [this](const QString &tag) { m_document.ideaRecordChanged(tag); }};
    // The highest slot of each name, as the lookup by tag finds it. The
    // idea being typed for the first time has no record: a record of its
    // name is somebody else's idea.
    for (int slot = 1; slot <= m_ideas.numideas(); ++slot) {
        const map::Idea *i = m_ideas.idea(slot);
        if (i && !i->tag.isEmpty() && !m_document.editing().typingNew(i->tag))
            pass.known.insert(i->tag, slot);
    }
    const std::optional<QSet<QString>> listed = readPass(pass);
    if (listed)
        removeAnyDeletedIdeas(*listed);
    return listed.has_value();
}

void ChangePoll::removeAnyDeletedIdeas(const QSet<QString> &listed)
{
    QSet<QString> stillMissing;
    for (int slot = 1; slot <= m_ideas.numideas(); ++slot) {
        const map::Idea *i = m_ideas.idea(slot);
        // The idea being typed for the first time has no record yet.
        if (i && m_document.editing().typingNew(i->tag))
            continue;
        // A change the folder could not take yet is the page's to keep, and
        // so is a record the listing left out but the folder still has.
        if (!i || listed.contains(i->tag + QStringLiteral(".txt")) || m_records.isUnwritten(i->tag))
            continue;
        if (i->tag.isEmpty()) {
            m_document.ideaRecordGone(slot);
        } else if (m_records.isGone(i->tag)) {
            if (goneForGood(i->tag))
                m_document.ideaRecordGone(slot);
            else
                stillMissing.insert(i->tag);
        }
    }
    keepMissing(u'n', stillMissing);
    tidyIfDue();
}

bool ChangePoll::goneForGood(const QString &name)
{
    const qint64 now = m_clock.elapsed();
    const auto since = m_missingSince.constFind(name);
    if (since == m_missingSince.cend()) {
        m_missingSince.insert(name, now);
        return false;
    }
    return now - *since >= kGoneAfterMs;
}

void ChangePoll::keepMissing(QChar kind, const QSet<QString> &stillMissing)
{
    m_missingSince.removeIf([&](const QHash<QString, qint64>::iterator it) {
        return it.key().startsWith(kind) && !stillMissing.contains(it.key());
    });
}

bool ChangePoll::lookForNewLineData()
{
    Pass pass{QStringLiteral("c*.txt"), QStringLiteral("lookForNewLineData"),
              QStringLiteral("lookForNewLineData-file not exist"), {},
              [this](int slot) { return m_links.link(slot)->timeStamp; },
              [this](const QString &name) { m_document.linkRecordAdded(name); },
              [this](const QString &name) { m_document.linkRecordChanged(name); }};
    for (int slot = 1; slot <= m_links.numlinks(); ++slot) {
        if (const map::Link *l = m_links.link(slot); l && !l->name.isEmpty())
            pass.known.insert(l->name, slot);
    }
    const std::optional<QSet<QString>> listed = readPass(pass);
    if (listed)
        removeDeletedLinks(*listed);
    return listed.has_value();
}

void ChangePoll::removeDeletedLinks(const QSet<QString> &listed)
{
    QSet<QString> stillMissing;
    for (int slot = 1; slot <= m_links.numlinks(); ++slot) {
        const map::Link *l = m_links.link(slot);
        // Free slots have no name and are deleted again; each counts towards
        // the tidy-up, which then compacts them away.
        const QString name = l ? l->name : QString();
        if (!l || listed.contains(name + QStringLiteral(".txt")) || m_records.isUnwritten(name))
            continue;
        if (name.isEmpty()) {
            m_document.linkRecordGone(slot);
        } else if (m_records.isGone(name)) {
            if (goneForGood(name))
                m_document.linkRecordGone(slot);
            else
                stillMissing.insert(name);
        }
    }
    keepMissing(u'c', stillMissing);
    tidyIfDue();
}

void ChangePoll::tidyIfDue()
{
    if (m_document.deletions() > m_host.settings().NumberOfDeletions2TidyAfter)
        tidyUp();
}

void ChangePoll::tidyUp()
{
    // Not under a running poll or write, and not while a new idea is typed:
    // it has no record yet and would be lost. The next check tries again.
    const edit::Typing &typing = m_document.editing().typing;
    if (m_tidying)
        return;
    // Nor while changes wait for the folder, or the folder is away: the
    // rebuild reads the page from the folder alone.
    if (m_polling || m_records.workingFolder().busy || (typing.open && typing.isNewIdea) ||
        m_records.hasUnwritten() || !folderThere()) {
        if (warnMode())
            Q_EMIT redNotice(QStringLiteral("updating- cannot tidy up"));
        return;
    }
    QElapsedTimer took;
    took.start();
    const QList<std::pair<QString, QByteArray>> page = m_document.pageRecords();
    m_tidying = true;
    killStupidNoNameFile();
    const edit::MapDocument::Loaded loaded = m_document.load();
    // What is still listed but could not be read stays on the page;
    // everything does when the folder went away meanwhile.
    m_document.restoreUnread(page, [&](const QString &file) { return !loaded.whole || loaded.listed.contains(file); });
    m_tidying = false;
    if (warnMode())
        Q_EMIT redNotice(QStringLiteral("Tidied up in ") +
                         common::formatSingle(static_cast<float>(took.elapsed()) / 1000.0F));
}

} // namespace collab
