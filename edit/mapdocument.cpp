#include "edit/mapdocument.h"

#include "common/paths.h"
#include "map/ideas.h"
#include "map/links.h"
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

MapDocument::MapDocument(map::Ideas &ideas, map::Links &links, storage::Records &records)
    : m_ideas(ideas), m_links(links), m_records(records)
{
    m_stack.setUndoLimit(kMostSteps);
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
