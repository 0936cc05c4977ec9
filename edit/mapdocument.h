#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>
#include <optional>

namespace map {
class Ideas;
class Links;
} // namespace map
namespace storage {
class Records;
}

namespace edit {

// A record as one step found it and left it in the working folder: its
// bytes, or nothing when there was no such record.
struct RecordChange {
    QString name;
    std::optional<QByteArray> before;
    std::optional<QByteArray> after;
};

// The map's undo history. Every gesture of the pupil's (a press to its
// release, a key, a button) that wrote or deleted records becomes one step,
// kept as those records, by name, as the folder held them before and after.
// Undoing and redoing write the records back as the edits did and apply
// them through the same readers as another pupil's changes, so the poll and
// other copies see ordinary changes. Only this copy's own writes make
// steps, so other pupils' changes read meanwhile are never part of one; a
// step whose records someone else changed since is skipped whole, never
// overwriting or orphaning another pupil's work.
class MapDocument : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMostSteps = 200;

    MapDocument(map::Ideas &ideas, map::Links &links, storage::Records &records);
    ~MapDocument() override;

    // Gestures may nest; what is written between the outermost begin and
    // end is one step. Steps that change nothing are dropped.
    void beginStep();
    void endStep();
    bool recording() const { return m_depth > 0; }
    // This copy is about to write or delete the record.
    void recordAboutToChange(const QString &name);
    // An idea's picture or sound deleted within a step goes to a private
    // folder (removed at exit) instead, so that undo can bring it back.
    bool discardIdeaFile(const QString &path);

    QUndoStack &undoStack() { return m_stack; }
    bool canUndo() const { return m_stack.canUndo(); }
    bool canRedo() const { return m_stack.canRedo(); }
    void undo();
    void redo();
    // New, Open, joining and leaving a shared map start a new history; a
    // step still open is dropped with it.
    void clearHistory();

Q_SIGNALS:
    // The red notice strip should show this text.
    void redNotice(const QString &text);

private:
    friend class MapStep;

    // Puts every record of the step on the side asked for, with the files
    // kept for its ideas; false, changing nothing, when someone else
    // changed one of them since.
    bool apply(const QList<RecordChange> &changes, bool toBefore, const QHash<QString, QString> &files);
    bool changedBySomeoneElse(const QList<RecordChange> &changes, bool toBefore) const;
    // A link record in the folder, not one of the step's, that ends on the idea.
    bool linkedOutsideStep(const QString &idea, const QList<RecordChange> &changes) const;
    bool putRecord(const QString &name, const QByteArray &bytes);
    void removeRecord(const QString &name);
    void dropKeptFiles(const QHash<QString, QString> &files);

    map::Ideas &m_ideas;
    map::Links &m_links;
    storage::Records &m_records;
    QUndoStack m_stack;
    int m_depth = 0;
    bool m_applying = false;
    // The records written or deleted during the open step, as the folder
    // held them before the first change.
    QHash<QString, std::optional<QByteArray>> m_before;
    // Picture and sound files deleted during the open step: file name and
    // where it is kept.
    QHash<QString, QString> m_discarded;
    std::unique_ptr<QTemporaryDir> m_kept;
    int m_keptCount = 0;
};

} // namespace edit
