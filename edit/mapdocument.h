#pragma once

#include "map/ideas.h"
#include "storage/pictures.h"
#include "storage/recordformat.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace map {
class Host;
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

// The map document: every change the pupil makes to the map goes through
// it. Each edit checks what the pupil may do, changes the idea and link
// tables, and writes or deletes the records the tables noted as changed.
//
// It also keeps the map's undo history. Every gesture of the pupil's (a
// press to its release, a key, a button) that wrote or deleted records
// becomes one step, kept as those records, by name, as the folder held them
// before and after.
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

    MapDocument(map::Host &host, map::Ideas &ideas, map::Links &links, storage::Records &records);
    ~MapDocument() override;

    map::Ideas &ideas() { return m_ideas; }
    const map::Ideas &ideas() const { return m_ideas; }
    map::Links &links() { return m_links; }
    const map::Links &links() const { return m_links; }

    // ---- the pupil's edits ------------------------------------------------
    // A new idea, centred on the point, opened for typing (within the idea
    // limits, else a red notice).
    void createIdea(QPointF centre);
    // The idea being typed takes its text; a new one gets its name and its
    // automatic link. An empty text deletes the idea, or keeps it with a
    // blank: the caller asks the pupil when emptyTextLosesMore().
    void commitTyping(map::EmptyText whenEmpty = map::EmptyText::Delete);
    // A drag step: the idea (or with a group every selected idea) moves by
    // the distance; an unlinked idea links to the first idea it comes near,
    // an idea with one link hands it on to a closer idea. Ideas the pupil
    // may not change stay.
    void dragIdeas(const QString &tag, QPointF by, bool group);
    // The end of a drag: kept on the page and written.
    void finishDrag(const QString &tag, bool group, QSize page);
    // One text size up or down: the selected ideas, or every idea.
    void resizeText(bool bigger);
    // The idea goes with its links, record, picture and sound. An idea whose
    // record cannot be deleted stays, with the error reported.
    void deleteIdea(const QString &tag);
    // Every selected idea the same way.
    void deleteSelectedIdeas();
    // A link from one idea to another, by their tags (within the limits).
    void addLink(const QString &end1, const QString &end2);
    // The selected link's end handle dragged, and let go: the link re-ends
    // on the idea under it.
    void dragLinkEnd(int end, QPointF centre);
    void finishLinkEndDrag();
    // A link the pupil may change: its colour, its arrowhead ("0" none, "1"
    // towards end 1, "2" towards end 2), or the link itself deleted (it
    // stays when its record cannot be).
    void recolourLink(const QString &name, map::Colour colour);
    void setArrowState(const QString &name, int state);
    void deleteLink(const QString &name);
    // Key A: the selected link's next arrowhead; false when they cannot
    // change.
    bool toggleArrowhead();
    // Every link this copy may change takes the arrowhead a new link gets
    // under the arrowhead setting: one step.
    void resetArrowheads();

    // The page's colour (blue-green-red), packed into map files.
    map::Colour pageColour() const { return m_pageColour; }
    // The pupil chooses another page colour: a step of its own, and the map
    // counts as changed.
    void setPageColour(map::Colour colour);
    // The colour a map file or the settings give the page: no step.
    void showPageColour(map::Colour colour);

    // Gestures may nest; what is written between the outermost begin and
    // end is one step. Steps that change nothing are dropped.
    void beginStep();
    void endStep();
    bool recording() const { return m_depth > 0; }
    // Writes and deletes the records the tables noted since the last time:
    // every edit ends with it. False when one of them could not be.
    bool writePending();

    // ---- the map's records ------------------------------------------------
    // The record of an idea or link as the page has it; nothing for a free
    // slot or an idea still being typed for the first time.
    std::optional<QByteArray> ideaBytes(const QString &tag) const;
    std::optional<QByteArray> lineBytes(const QString &name) const;
    // Writes the record of an idea or link as the page has it, noting the
    // file's time.
    bool writeIdeaRecord(const QString &tag);
    bool writeLinkRecord(const QString &name);
    // Every idea and link record, as when a map becomes shared.
    void writeAllRecords();
    // Writes again the changes whose records could not be written (the
    // shared folder was away), each only while the folder still holds the
    // record as this copy last wrote or read it. Otherwise somebody else's
    // later change, or deletion, stands and this one is given up with a
    // notice. The poll calls it once the folder is back, before reading it.
    void writeKeptRecords();
    // The notice of the first change the shared folder could not take, and
    // of a kept change given up.
    static QString keptNotice();
    static QString overtakenNotice();
    // Every record of the page, as file names and bytes.
    QList<std::pair<QString, QByteArray>> pageRecords() const;
    // The records of the ideas and links on the page that the working
    // folder does not hold as they were last written (the file is missing
    // or its last write failed): what a map file needs beside the folder's
    // files to hold the whole page.
    QList<std::pair<QString, QByteArray>> recordsNotInFolder() const;
    // Empties the map before another is started, opened or joined, and the
    // local data folder with it when that is the working folder. The page
    // colour and the history stay.
    void clear();

    // ---- other pupils' changes ---------------------------------------------
    // What the poll reads from the folder enters here: it is applied to the
    // page only, never written back and never part of an undo step.
    // AddNodeFromFile and ChangeNodeFromFile: false when the record could
    // not be read whole (it is tried again once the file changes) or the
    // idea table is full. Its values are kept on the page and within reason;
    // a colour that is none of ours gives the default one.
    bool ideaRecordAdded(const QString &tag);
    bool ideaRecordChanged(const QString &tag);
    // AddLineFromFile and ChangeLineFromFile: a missing record, or one whose
    // ends cannot name two different ideas, is passed over without a word.
    void linkRecordAdded(const QString &name);
    void linkRecordChanged(const QString &name);
    // After the page was read anew from the folder (the tidy-up): the ideas
    // and links of `page` (pageRecords() before) that are missing from the
    // page although their record files are still there (`stillThere`, by
    // file name) come back as the page had them: a network share's caches
    // may show a record half-written for a moment. They have no time, so
    // that the next poll reads them again. Nothing is written.
    void restoreUnread(const QList<std::pair<QString, QByteArray>> &page,
                       const std::function<bool(const QString &file)> &stillThere);

    QUndoStack &undoStack() { return m_stack; }
    bool canUndo() const { return m_stack.canUndo(); }
    bool canRedo() const { return m_stack.canRedo(); }
    void undo();
    void redo();
    // New, Open, joining and leaving a shared map start a new history; a
    // step still open is dropped with it.
    void clearHistory();

Q_SIGNALS:
    // The map changed: what, and the tag of the idea or name of the link it
    // happened to. Every change of the tables, the pupil's or another's,
    // comes through here.
    void changed(map::Change change, const QString &tagOrName);
    // The red notice strip should show this text.
    void redNotice(const QString &text);
    void pageColourChanged(map::Colour colour);

private:
    friend class MapStep;
    friend class PageColourStep;
    friend class Edit;

    // The idea's record, picture and sound; false, with the error reported,
    // when one of them stays.
    bool removeIdeaFiles(const QString &tag);
    bool removeLinkRecord(const QString &name);
    void applyIdeaRecord(int slot, const storage::IdeaRecord &record);
    // An idea or link read from its record put on the page, in a slot of
    // its own; its slot, or 0 when its table is full.
    int addIdeaFromRecord(const QString &tag, const storage::IdeaRecord &record, const QString &stamp);
    int addLinkFromRecord(const QString &name, const storage::LinkRecord &record, const QString &stamp);
    std::optional<storage::LinkRecord> readLink(const QString &name, QString &stamp);
    QList<std::pair<QString, QByteArray>> pageRecords(const std::function<bool(const QString &)> &wanted) const;
    // This copy is about to write or delete the record.
    void recordAboutToChange(const QString &name);
    // An idea's picture or sound deleted within a step goes to a private
    // folder (removed at exit) instead, so that undo can bring it back.
    bool discardIdeaFile(const QString &path);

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

    map::Host &m_host;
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
    // The pictures the records name, each file decoded once.
    storage::Pictures m_pictures;
    bool m_toldNotKept = false;
    // The pupil has been told that changes are kept until the shared folder
    // is back; again only after they have all been written.
    bool m_toldKept = false;
    map::Colour m_pageColour = 16777215;
};

} // namespace edit
