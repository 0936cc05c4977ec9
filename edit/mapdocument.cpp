#include "edit/mapdocument.h"

#include "common/paths.h"
#include "map/host.h"
#include "map/ideas.h"
#include "map/links.h"
#include "map/programstate.h"
#include "settings/settings.h"
#include "storage/plainfile.h"
#include "storage/recordformat.h"
#include "storage/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <utility>

namespace edit {

namespace {

bool isIdea(const QString &name)
{
    return storage::isRecordName(name, u'n');
}

} // namespace

// One edit of the pupil's: part of the gesture's step, or a step of its
// own, and the records it changed written at its end.
class Edit
{
public:
    explicit Edit(MapDocument &document) : m_document(document) { m_document.beginStep(); }
    ~Edit()
    {
        m_document.writePending();
        m_document.endStep();
    }
    Edit(const Edit &) = delete;
    Edit &operator=(const Edit &) = delete;

private:
    MapDocument &m_document;
};

// One gesture's changes. The gesture itself did them, so the first redo,
// which QUndoStack runs when the step is pushed, does nothing.
class MapStep : public QUndoCommand
{
public:
    MapStep(MapDocument &document, QList<RecordChange> changes, QHash<QString, QString> files)
        : m_document(document), m_changes(std::move(changes)), m_files(std::move(files))
    {
    }
    ~MapStep() override { m_document.dropKeptFiles(m_files); }
    MapStep(const MapStep &) = delete;
    MapStep &operator=(const MapStep &) = delete;

    void undo() override { go(true); }
    void redo() override
    {
        if (!std::exchange(m_done, false))
            go(false);
    }

private:
    void go(bool back)
    {
        if (m_document.apply(m_changes, back, m_files))
            return;
        // Someone else changed the map since: the step can no longer be
        // taken back or done again, and goes from the history.
        setObsolete(true);
        Q_EMIT m_document.redNotice(back ? QStringLiteral("This cannot be undone: the map has changed since.")
                                         : QStringLiteral("This cannot be done again: the map has changed since."));
    }

    MapDocument &m_document;
    QList<RecordChange> m_changes;
    QHash<QString, QString> m_files;
    bool m_done = true;
};

MapDocument::MapDocument(map::Host &host, map::Ideas &ideas, map::Links &links, storage::Records &records)
    : m_host(host), m_ideas(ideas), m_links(links), m_records(records)
{
    m_stack.setUndoLimit(kMostSteps);
    // The page hears every notice from here.
    connect(&m_ideas, &map::Ideas::redNotice, this, &MapDocument::redNotice);
    connect(&m_links, &map::Links::redNotice, this, &MapDocument::redNotice);
}

// ---- the pupil's edits ------------------------------------------------------

void MapDocument::createIdea(QPointF centre)
{
    const Edit edit(*this);
    // The tables keep the limits and say when one is reached.
    m_ideas.createIdea(centre);
}

void MapDocument::commitTyping(map::EmptyText whenEmpty)
{
    const map::Typing typing = m_ideas.typing();
    if (!typing.open)
        return;
    const Edit edit(*this);
    const map::Idea *idea = m_ideas.idea(typing.slot);
    // An emptied idea's files go first: one that cannot be deleted keeps
    // the idea as it was.
    if (idea && typing.text.isEmpty() && whenEmpty == map::EmptyText::Delete && !removeIdeaFiles(idea->tag)) {
        m_ideas.cancelTyping();
        return;
    }
    m_ideas.commitIdeaText(whenEmpty);
}

void MapDocument::dragIdeas(int slot, QPointF by, bool group)
{
    if (!m_ideas.mayEditIdea(slot) || !m_ideas.inUse(slot))
        return;
    const Edit edit(*this);
    m_ideas.moveBy(slot, by.x(), by.y(), group);
    m_links.relinkDraggedIdea(m_ideas.curIdea());
}

void MapDocument::finishDrag(int slot, bool group, QSize page)
{
    const Edit edit(*this);
    m_ideas.finishMove(slot, group, page);
}

void MapDocument::resizeText(bool bigger)
{
    const Edit edit(*this);
    m_ideas.resizeText(bigger);
}

void MapDocument::deleteIdea(int slot)
{
    const map::Idea *i = m_ideas.idea(slot);
    if (!i || slot == 0 || !m_ideas.mayEditIdea(slot))
        return;
    const Edit edit(*this);
    if (removeIdeaFiles(i->tag))
        m_ideas.deleteIdea(slot);
}

void MapDocument::deleteSelectedIdeas()
{
    const Edit edit(*this);
    const int last = m_ideas.numideas();
    for (int slot = 1; slot <= last; ++slot) {
        const map::Idea *i = m_ideas.idea(slot);
        if (i && i->frame.isSelected())
            deleteIdea(slot);
    }
    m_ideas.deselectAll();
    m_ideas.setCurIdea(0);
}

void MapDocument::addLink(const QString &end1, const QString &end2)
{
    if (end1.isEmpty() || end2.isEmpty())
        return;
    const Edit edit(*this);
    // The link table keeps the limits, which hold for automatic links too.
    m_links.addLink(end1, end2);
}

void MapDocument::dragLinkEnd(int end, QPointF centre)
{
    if (!m_links.mayEditLink(m_links.selectedLink()))
        return;
    const Edit edit(*this);
    m_links.dragHandle(end, centre);
}

void MapDocument::finishLinkEndDrag()
{
    if (!m_links.mayEditLink(m_links.selectedLink()))
        return;
    const Edit edit(*this);
    m_links.finishHandleDrag();
}

void MapDocument::recolourLink(int slot, map::Colour colour)
{
    if (slot <= 0 || !m_links.mayEditLink(slot))
        return;
    const Edit edit(*this);
    m_links.setColour(slot, colour);
}

void MapDocument::setArrowState(int slot, int state)
{
    if (slot <= 0 || !m_links.mayEditLink(slot))
        return;
    const Edit edit(*this);
    m_links.setArrowState(slot, QString::number(state));
}

void MapDocument::deleteLink(int slot)
{
    if (slot <= 0 || !m_links.mayEditLink(slot))
        return;
    const Edit edit(*this);
    m_links.deleteLink(slot);
}

bool MapDocument::toggleArrowhead()
{
    if (!m_links.mayEditLink(m_links.selectedLink()))
        return false;
    const Edit edit(*this);
    return m_links.toggleArrowhead();
}

// ---- writing what the edits changed -----------------------------------------

void MapDocument::writePending()
{
    const map::PendingRecords ideas = m_ideas.takePending();
    const map::PendingRecords links = m_links.takePending();
    // Ideas are written before the links that end on them, and links
    // deleted before their ideas.
    for (const QString &tag : ideas.written)
        writeIdea(tag);
    for (const QString &name : links.written)
        writeLink(name);
    for (const QString &name : links.removed)
        removeLinkRecord(name);
    for (const QString &tag : ideas.removed)
        removeIdeaFiles(tag);
}

void MapDocument::writeIdea(const QString &tag)
{
    const int slot = m_ideas.ideaByTag(tag);
    if (slot == 0)
        return;
    recordAboutToChange(tag);
    m_records.saveIdeaData(slot);
}

void MapDocument::writeLink(const QString &name)
{
    const int slot = m_links.linkByName(name);
    if (slot == 0)
        return;
    recordAboutToChange(name);
    m_records.saveLineData(slot);
}

bool MapDocument::removeIdeaFiles(const QString &tag)
{
    // A new idea has no tag and so no files; a nameless ".txt" would be
    // somebody else's file.
    if (tag.isEmpty())
        return true;
    const QString folder = m_records.folder();
    // The sound device lets go of the idea's sound here once sound notes
    // exist.
    QFile record(common::joinPath(folder, tag + QStringLiteral(".txt")));
    if (record.exists()) {
        recordAboutToChange(tag);
        if (!record.remove()) {
            m_host.reportError(QStringLiteral("deleteNode"), record.errorString());
            return false;
        }
    }
    for (const QString &ending : {QStringLiteral(".bmp"), QStringLiteral(".wav")}) {
        if (!discardIdeaFile(common::joinPath(folder, tag + ending))) {
            m_host.reportError(QStringLiteral("deleteNode"), QStringLiteral("Path/File access error"));
            return false;
        }
    }
    return true;
}

void MapDocument::removeLinkRecord(const QString &name)
{
    const QString path = m_records.recordPath(name);
    if (!QFileInfo::exists(path))
        return;
    recordAboutToChange(name);
    QFile::remove(path);
}

MapDocument::~MapDocument()
{
    // The steps go before the folder that keeps their files.
    m_stack.clear();
}

void MapDocument::beginStep()
{
    if (m_depth++ == 0) {
        m_before.clear();
        m_discarded.clear();
    }
}

void MapDocument::recordAboutToChange(const QString &name)
{
    if (recording() && !m_applying && !m_before.contains(name))
        m_before.insert(name, m_records.folderRecord(name));
}

void MapDocument::endStep()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    QList<RecordChange> changes;
    for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
        std::optional<QByteArray> after = m_records.folderRecord(it.key());
        if (after != it.value())
            changes.append({it.key(), it.value(), std::move(after)});
    }
    m_before.clear();
    QHash<QString, QString> files = std::exchange(m_discarded, {});
    if (changes.isEmpty())
        dropKeptFiles(files);
    else
        m_stack.push(new MapStep(*this, std::move(changes), std::move(files)));
}

bool MapDocument::discardIdeaFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!recording() || m_applying)
        return file.remove();
    if (!m_kept)
        m_kept = std::make_unique<QTemporaryDir>();
    const QString kept = m_kept->filePath(QString::number(++m_keptCount));
    // Moved where it can be; copied where the private folder is on another
    // disk (a shared folder).
    if (!file.rename(kept) && !(file.copy(kept) && file.remove()))
        return false;
    m_discarded.insert(QFileInfo(path).fileName(), kept);
    return true;
}

void MapDocument::dropKeptFiles(const QHash<QString, QString> &files)
{
    for (const QString &kept : files)
        QFile::remove(kept);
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
    m_depth = 0;
    m_before.clear();
    dropKeptFiles(std::exchange(m_discarded, {}));
}

bool MapDocument::linkedOutsideStep(const QString &idea, const QList<RecordChange> &changes) const
{
    QSet<QString> stepLinks;
    for (const RecordChange &c : changes)
        stepLinks.insert(c.name + QStringLiteral(".txt"));
    // The folder, not the page: another pupil's link may not have been read yet.
    const QDir folder(m_records.folder());
    for (const QString &file : folder.entryList({QStringLiteral("c*.txt")}, QDir::Files)) {
        if (stepLinks.contains(file))
            continue;
        const std::optional<QByteArray> bytes = m_records.folderRecord(file.chopped(4));
        if (!bytes)
            continue;
        const storage::LinkRecord link = storage::readLinkRecord(*bytes);
        if (link.end1 == idea || link.end2 == idea)
            return true;
    }
    return false;
}

bool MapDocument::changedBySomeoneElse(const QList<RecordChange> &changes, bool toBefore) const
{
    for (const RecordChange &c : changes) {
        // What this copy left in the folder when it last changed the record.
        const std::optional<QByteArray> &left = toBefore ? c.after : c.before;
        if (m_records.folderRecord(c.name) != left)
            return true;
    }
    // An idea that would go must not leave another pupil's link behind.
    for (const RecordChange &c : changes) {
        const bool goes = !(toBefore ? c.before : c.after);
        if (isIdea(c.name) && goes && linkedOutsideStep(c.name, changes))
            return true;
    }
    return false;
}

bool MapDocument::apply(const QList<RecordChange> &changes, bool toBefore, const QHash<QString, QString> &files)
{
    if (changedBySomeoneElse(changes, toBefore))
        return false;
    const auto target = [toBefore](const RecordChange &c) -> const std::optional<QByteArray> & {
        return toBefore ? c.before : c.after;
    };
    m_applying = true;
    m_ideas.deselectAll();
    m_links.clearLinkSelection();
    // Links go before their ideas and come after them.
    for (bool ideas : {false, true}) {
        for (const RecordChange &c : changes) {
            if (isIdea(c.name) == ideas && !target(c))
                removeRecord(c.name);
        }
    }
    bool whole = true;
    for (bool ideas : {true, false}) {
        for (const RecordChange &c : changes) {
            if (isIdea(c.name) != ideas || !target(c))
                continue;
            for (const QString &ending : {QStringLiteral(".bmp"), QStringLiteral(".wav")}) {
                const auto kept = files.constFind(c.name + ending);
                if (kept == files.cend())
                    continue;
                const QString path = common::joinPath(m_records.folder(), kept.key());
                QFile::remove(path);
                whole = QFile::copy(*kept, path) && whole;
            }
            whole = putRecord(c.name, *target(c)) && whole;
        }
    }
    writePending();
    m_links.redrawAllLinks();
    m_applying = false;
    if (!whole)
        Q_EMIT redNotice(QStringLiteral("Some of this could not be written back."));
    return true;
}

bool MapDocument::putRecord(const QString &name, const QByteArray &bytes)
{
    if (!m_records.writeRecordBytes(name, bytes))
        return false;
    if (isIdea(name))
        return m_ideas.ideaByTag(name) != 0 ? m_records.changeNodeFromFile(name) : m_records.addNodeFromFile(name);
    if (m_links.linkByName(name) != 0)
        m_records.changeLineFromFile(name);
    else
        m_records.addLineFromFile(name);
    return true;
}

void MapDocument::removeRecord(const QString &name)
{
    if (isIdea(name)) {
        if (const int slot = m_ideas.ideaByTag(name))
            m_ideas.deleteIdea(slot);
    } else if (const int slot = m_links.linkByName(name)) {
        m_links.deleteLink(slot);
    }
}

} // namespace edit
