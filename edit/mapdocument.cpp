#include "edit/mapdocument.h"

#include "app/programstate.h"
#include "common/paths.h"
#include "map/host.h"
#include "map/ideas.h"
#include "map/links.h"
#include "storage/pictures.h"
#include "storage/plainfile.h"
#include "storage/records.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>

namespace edit {
namespace {

bool isIdea(const RecordChange &change)
{
    return change.name.startsWith(u'n');
}

// One gesture's changes. The gesture itself did them, so the first redo,
// which QUndoStack runs when the step is pushed, does nothing.
class MapStep : public QUndoCommand
{
public:
    MapStep(MapDocument &document, QList<RecordChange> changes, QHash<QString, QByteArray> files)
        : m_document(document), m_changes(std::move(changes)), m_files(std::move(files))
    {
    }

    void undo() override
    {
        // A step someone else changed since cannot be taken back: it goes.
        if (!m_document.apply(m_changes, true, m_files))
            setObsolete(true);
    }
    void redo() override
    {
        if (std::exchange(m_done, false))
            return;
        if (!m_document.apply(m_changes, false, m_files))
            setObsolete(true);
    }

private:
    MapDocument &m_document;
    QList<RecordChange> m_changes;
    QHash<QString, QByteArray> m_files;
    bool m_done = true;
};

} // namespace

MapDocument::MapDocument(map::Host &host, map::Ideas &ideas, map::Links &links, storage::Records &records)
    : m_host(host), m_ideas(ideas), m_links(links), m_records(records)
{
    m_stack.setUndoLimit(kMostSteps);
}

MapDocument::~MapDocument() = default;

QHash<QString, QByteArray> MapDocument::snapshot() const
{
    QHash<QString, QByteArray> records;
    for (const auto &[file, bytes] : m_records.pageRecords())
        records.insert(file.chopped(4), bytes);
    return records;
}

void MapDocument::beginStep()
{
    if (m_depth++ > 0)
        return;
    m_before = snapshot();
    m_discarded.clear();
}

void MapDocument::endStep()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    const QHash<QString, QByteArray> after = snapshot();
    QList<RecordChange> changes;
    for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
        const auto now = after.constFind(it.key());
        if (now == after.cend())
            changes.append({it.key(), it.value(), std::nullopt});
        else if (*now != it.value())
            changes.append({it.key(), it.value(), *now});
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!m_before.contains(it.key()))
            changes.append({it.key(), std::nullopt, it.value()});
    }
    m_before.clear();
    if (!changes.isEmpty())
        m_stack.push(new MapStep(*this, std::move(changes), std::exchange(m_discarded, {})));
    m_discarded.clear();
}

bool MapDocument::discardIdeaFile(const QString &path)
{
    if (recording()) {
        const storage::PlainFile kept = storage::readPlainFile(path, storage::kMostPictureBytes, false);
        if (kept.result == storage::PlainFile::Read)
            m_discarded.insert(QFileInfo(path).fileName(), kept.bytes);
    }
    QFile file(path);
    return !file.exists() || file.remove();
}

void MapDocument::undo()
{
    if (m_depth == 0)
        m_stack.undo();
}

void MapDocument::redo()
{
    if (m_depth == 0)
        m_stack.redo();
}

void MapDocument::clearHistory()
{
    m_stack.clear();
}

bool MapDocument::changedBySomeoneElse(const QList<RecordChange> &changes, bool toBefore) const
{
    QSet<QString> stepLinks;
    for (const RecordChange &c : changes) {
        // What this copy left in the folder when it last changed the record.
        const std::optional<QByteArray> &left = toBefore ? c.after : c.before;
        if (m_records.folderRecord(c.name) != left)
            return true;
        if (!isIdea(c))
            stepLinks.insert(c.name);
    }
    // An idea that would go must not leave another pupil's link behind.
    for (const RecordChange &c : changes) {
        const std::optional<QByteArray> &target = toBefore ? c.before : c.after;
        if (!isIdea(c) || target)
            continue;
        for (int slot = 1; slot <= m_links.numlinks(); ++slot) {
            const map::Link *link = m_links.link(slot);
            if (link && !link->tag.isEmpty() && !stepLinks.contains(map::linkName(link->tag))
                && (map::linkEnd1(link->tag) == c.name || map::linkEnd2(link->tag) == c.name))
                return true;
        }
    }
    return false;
}

bool MapDocument::apply(const QList<RecordChange> &changes, bool toBefore, const QHash<QString, QByteArray> &files)
{
    if (changedBySomeoneElse(changes, toBefore)) {
        Q_EMIT redNotice(QStringLiteral("Someone else has changed this since: it cannot be undone."));
        return false;
    }
    const auto target = [toBefore](const RecordChange &c) -> const std::optional<QByteArray> & {
        return toBefore ? c.before : c.after;
    };
    m_ideas.deselectAll();
    m_links.clearLinkSelection();
    // Links go before their ideas and come after them.
    for (bool ideas : {false, true}) {
        for (const RecordChange &c : changes) {
            if (isIdea(c) == ideas && !target(c))
                removeRecord(c.name);
        }
    }
    const QString folder = m_host.state().workingFolder;
    for (bool ideas : {true, false}) {
        for (const RecordChange &c : changes) {
            if (isIdea(c) != ideas || !target(c))
                continue;
            if (ideas) {
                for (const QString &ending : {QStringLiteral(".bmp"), QStringLiteral(".wav")}) {
                    const auto file = files.constFind(c.name + ending);
                    QString why;
                    if (file != files.cend())
                        storage::replaceFile(common::joinPath(folder, file.key()), *file, {}, why);
                }
            }
            putRecord(c.name, *target(c));
        }
    }
    m_links.redrawAllLinks();
    return true;
}

void MapDocument::putRecord(const QString &name, const QByteArray &bytes)
{
    if (!m_records.writeRecordBytes(name, bytes))
        return;
    if (name.startsWith(u'n')) {
        if (m_ideas.ideaByTag(name) != 0)
            m_records.changeNodeFromFile(name);
        else
            m_records.addNodeFromFile(name);
    } else if (m_links.linkByName(name) != 0) {
        m_records.changeLineFromFile(name);
    } else {
        m_records.addLineFromFile(name);
    }
}

void MapDocument::removeRecord(const QString &name)
{
    if (name.startsWith(u'n')) {
        if (const int slot = m_ideas.ideaByTag(name))
            m_ideas.deleteIdea(slot);
    } else if (const int slot = m_links.linkByName(name)) {
        m_links.deleteLink(slot);
    }
}

} // namespace edit
