#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <optional>

namespace map {
class Host;
class Ideas;
class Links;
} // namespace map
namespace storage {
class Records;
}

namespace edit {

// A record as one step found it and left it: its bytes, or nothing when
// there was no such idea or link. Ideas keep the picture and sound files
// that went with them.
struct RecordChange {
    QString name;
    std::optional<QByteArray> before;
    std::optional<QByteArray> after;
};

// The map's undo history: every gesture of the pupil's (a press to its
// release, a key, a button) that changed records becomes one step, kept as
// the records it changed, by name. Undoing and redoing write those records
// as the edits did, and apply them through the same readers as another
// pupil's changes, so the poll and other copies see ordinary changes. Only
// this copy's own steps are here; a step whose records someone else changed
// since is skipped whole, never overwriting another pupil's work.
class MapDocument : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMostSteps = 200;

    MapDocument(map::Host &host, map::Ideas &ideas, map::Links &links, storage::Records &records);
    ~MapDocument() override;

    // Gestures may nest; what changes between the outermost begin and end
    // is one step. Steps that change nothing are dropped.
    void beginStep();
    void endStep();
    bool recording() const { return m_depth > 0; }

    // An idea's picture or sound deleted within a step is removed from the
    // folder but kept in memory with the step, so that undo brings it back.
    bool discardIdeaFile(const QString &path);

    QUndoStack &undoStack() { return m_stack; }
    bool canUndo() const { return m_stack.canUndo(); }
    bool canRedo() const { return m_stack.canRedo(); }
    void undo();
    void redo();
    // New, Open, joining and leaving a shared map start a new history.
    void clearHistory();

    // Used by the steps: puts every record of the change on the side asked
    // for, or does nothing and tells why when someone else changed one.
    bool apply(const QList<RecordChange> &changes, bool toBefore, const QHash<QString, QByteArray> &files);

Q_SIGNALS:
    // The red notice strip should show this text.
    void redNotice(const QString &text);

private:
    QHash<QString, QByteArray> snapshot() const;
    // Someone else changed one of the records since this copy wrote it, or
    // another pupil's link ends on an idea that would go.
    bool changedBySomeoneElse(const QList<RecordChange> &changes, bool toBefore) const;
    void putRecord(const QString &name, const QByteArray &bytes);
    void removeRecord(const QString &name);

    map::Host &m_host;
    map::Ideas &m_ideas;
    map::Links &m_links;
    storage::Records &m_records;
    QUndoStack m_stack;
    int m_depth = 0;
    QHash<QString, QByteArray> m_before;
    // Picture and sound files deleted during the open step, by file name.
    QHash<QString, QByteArray> m_discarded;
};

} // namespace edit
