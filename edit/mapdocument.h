#pragma once

#include "edit/editingstate.h"
#include "edit/pending.h"
#include "map/ideas.h"
#include "map/links.h"
#include "storage/pictures.h"
#include "storage/recordformat.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace map {
class Host;
} // namespace map
namespace storage {
class Records;
struct FolderRecords;
}

namespace edit {

// A record as one step found it and left it on the page: its bytes, or
// nothing when the page had no such idea or link.
struct RecordChange {
    QString name;
    std::optional<QByteArray> before;
    std::optional<QByteArray> after;
};

// What committing an empty text does to its idea.
enum class EmptyText { Delete, KeepBlank };

// What the properties dialog did to the idea's picture: nothing, a drawn,
// pasted or imported picture to keep as the idea's own file, its picture
// removed, or a piece of clipart chosen (only referred to).
enum class PictureState { Untouched, SaveMe, DeleteMe, Clipart };
struct PictureChange {
    PictureState state = PictureState::Untouched;
    // The reduced picture that SaveMe keeps.
    QImage reduced;
};

// What the properties dialog did to the idea's sound note: nothing, or a
// new recording to keep, which `save` writes at the path it is given; false
// when it could not.
struct SoundChange {
    std::function<bool(const QString &path)> save;
};

// The map document: every change to the map goes through it, and nothing
// else changes the idea and link tables. Each edit of the pupil's checks
// what the pupil may do (the limits, the owner rule), changes the tables,
// and writes or deletes the records it changed. Beside the map it keeps the
// pupil's editing state: the selection, the current idea and the idea being
// typed, which are never written.
//
// It also keeps the map's undo history. Every gesture of the pupil's (a
// press to its release, a key, a button) that changed records becomes one
// step, kept as those records, by name, as the page held them before and
// after. Undoing and redoing put the records back on the page through the
// same readers as another pupil's changes and write them as any edit does,
// so they work where nothing can be written, and the poll and other copies
// see ordinary changes. Only this copy's own edits make steps, so other
// pupils' changes read meanwhile are never part of one; a step whose
// records someone else changed since (as far as the folder can be read) is
// skipped whole, never overwriting or orphaning another pupil's work.
class MapDocument : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMostSteps = 200;

    MapDocument(map::Host &host, map::Ideas &ideas, map::Links &links, storage::Records &records);
    ~MapDocument() override;

    const map::Ideas &ideas() const { return m_ideas; }
    const map::Links &links() const { return m_links; }
    const EditingState &editing() const { return m_editing; }

    // The owner rule, for the idea or link by its tag or name: false for
    // one that is not on the page.
    bool mayEditIdea(const QString &tag) const;
    bool mayEditLink(const QString &name) const;
    // A shared map without multiple selection: one idea at a time.
    bool sharedAndSingleSelect() const;

    // ---- the pupil's editing state: no records, no steps ----------------
    void selectAll();
    void deselectAll();
    // Shift- or Ctrl-click: flips the idea's selection.
    void toggleSelected(const QString &tag);
    // The selection rectangle: exactly the ideas the pupil may change whose
    // centres lie strictly inside it.
    void selectInRect(const QRectF &rect);
    // The current idea; with `alone`, it is selected and nothing else is.
    void setCurrent(const QString &tag, bool alone = false);
    // The last selected idea in slot order becomes the current one.
    void currentFromSelection();
    void selectLink(const QString &name);
    void clearLinkSelection();
    // The idea comes on top of the others.
    void bringToFront(const QString &tag);
    // The typing box opens over the idea, which alone is selected.
    void editIdeaText(const QString &tag);
    // The typing box closes and the idea stays as it was.
    void cancelTyping();
    // Committing this text would empty the idea being typed, which holds
    // notes, a sound or a picture: whoever commits it asks the pupil first.
    bool emptyTextLosesMore(const QString &text) const;

    // ---- the pupil's edits ------------------------------------------------
    // A new idea, centred on the point, opened for typing (within the idea
    // limits, else a red notice).
    void createIdea(QPointF centre);
    // The idea being typed takes the text; a new one gets its name and its
    // automatic link. An empty text deletes the idea, or keeps it with a
    // blank: the caller asks the pupil when emptyTextLosesMore().
    void commitTyping(const QString &text, EmptyText whenEmpty = EmptyText::Delete);
    // A drag step: the idea (or with a group every selected idea) moves by
    // the distance; an unlinked idea links to the first idea it comes near,
    // an idea with one link hands it on to a closer idea. Ideas the pupil
    // may not change stay.
    void dragIdeas(const QString &tag, QPointF by, bool group);
    // The end of a drag: kept on the page and written.
    void finishDrag(const QString &tag, bool group, QSize page);
    // The idea's top-left corner put at the point, kept on the page.
    void moveIdea(const QString &tag, QPointF topLeft);
    // The ideas the pupil may change take what `change` does to their boxes
    // (colours, font, border ...): one edit, their links drawn anew.
    void changeIdeas(const QStringList &tags, const std::function<void(map::IdeaFrame &)> &change);
    // One text size up or down: the selected ideas, or every idea.
    void resizeText(bool bigger);
    // Each idea the pupil may change takes the format of the box given:
    // background, border, text colour, font and size (and so its size).
    void formatIdeas(const QStringList &tags, const map::IdeaFrame &format);
    // The quick format menu's style: background, text colour and border.
    void styleIdeas(const QStringList &tags, map::Colour back, map::Colour text, bool border);
    // The idea's text (an empty one becomes a blank), notes and linked file.
    void setIdeaDetails(const QString &tag, const QString &text, const QString &notes, const QString &linkedFile);
    // The properties dialog's "Yes", as one edit. With exactly one idea
    // selected it takes the box's text, notes, linked file and format, and
    // stays the only selected idea; otherwise every selected idea takes the
    // format alone, keeping its text, notes and linked file.
    // With one idea, the picture is settled too: its own picture file
    // written or deleted, the earlier one kept for undo, and the box takes
    // the preview's picture. So is its sound note: a new recording replaces
    // the idea's sound file, the earlier one kept for undo; when the new one
    // cannot be written the earlier one stays.
    void applyIdeaProperties(const map::IdeaFrame &preview, const PictureChange &picture = {},
                             const SoundChange &sound = {});
    // The idea shows a picture it only refers to (clipart): its stored
    // reference and the size it is shown at. The idea becomes the only
    // selected one.
    void setIdeaPicture(const QString &tag, const QImage &picture, const QString &reference, QSize size);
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
    // The page's background picture, backpic.bmp in the working folder;
    // null without one. A colour the pupil chooses deletes it (kept aside
    // for undo); an imported picture replaces it as a step of its own.
    const QImage &pageBackground() const { return m_pageBackground; }
    static QString pageBackgroundFile() { return QStringLiteral("backpic.bmp"); }
    // False when the picture could not be written to the working folder.
    bool importPageBackground(const QImage &picture);
    // drawPageBackground: backpic.bmp read again from the working folder,
    // as after a map was opened, started or joined.
    void showPageBackground();

    // The page took a new size (the window changed, or the writing window
    // opened beside it or closed): every idea keeps its place as a share of
    // the page, its box the size it has, and the links follow. No step and
    // nothing written: a record holds the place as that share already.
    void fitIdeasToPage(QSize from, QSize to);

    // Gestures may nest; what changes between the outermost begin and end
    // is one step. Steps that change nothing are dropped.
    void beginStep();
    void endStep();
    bool recording() const { return m_depth > 0; }
    // Writes and deletes the records changed since the last time: every
    // edit ends with it. False when one of them could not be.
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
    // Names what was given up: each idea by its text, each line by the
    // texts of its two ideas.
    static QString overtakenNotice(const QStringList &changed, const QStringList &deleted = {});
    // The idea or line in the words of a notice.
    QString describe(const QString &name) const;
    // The stamp this copy keeps for the record of an idea or link.
    void setStamp(const QString &name, const QString &stamp);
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

    // The one way a folder of records becomes the map: the page is emptied
    // (the folder is not) and every idea and link record of the working
    // folder is read onto it. `whole` is false when the folder could not be
    // listed (or, shared, lost its marker); `listed` holds the record files
    // the folder listed.
    struct Loaded {
        bool whole = false;
        QSet<QString> listed;
    };
    Loaded load();
    // The same with the folder's records as they were taken already (from a
    // map file as it was unpacked into the folder).
    Loaded load(storage::FolderRecords found);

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
    // The record is gone from the folder: the idea or link leaves the page
    // (a free slot's name is empty and it is freed again).
    void ideaRecordGone(int slot);
    void linkRecordGone(int slot);
    // After the page was read anew from the folder (the tidy-up): the ideas
    // and links of `page` (pageRecords() before) that are missing from the
    // page although their record files are still there (`stillThere`, by
    // file name) come back as the page had them: a network share's caches
    // may show a record half-written for a moment. They have no time, so
    // that the next poll reads them again. Nothing is written.
    void restoreUnread(const QList<std::pair<QString, QByteArray>> &page,
                       const std::function<bool(const QString &file)> &stillThere);
    // The tidy-up's count of ideas and links deleted since it last ran.
    int deletions() const { return m_ideas.deletions() + m_links.deletions(); }
    // Links redrawn between their ideas, as after a pass over the folder.
    void redrawAllLinks() { m_links.redrawAllLinks(); }
    // Large pictures the records name are decoded aside: each idea is
    // shown without its picture until the picture is ready.
    bool picturesDecoding() const { return m_pictures.decoding(); }

    QUndoStack &undoStack() { return m_stack; }
    bool canUndo() const { return m_stack.canUndo(); }
    bool canRedo() const { return m_stack.canRedo(); }
    void undo();
    void redo();
    // New, Open, joining and leaving a shared map start a new history; a
    // step still open is dropped with it.
    void clearHistory();

Q_SIGNALS:
    // The map or the editing state changed: what, and the tag of the idea
    // or name of the link it happened to. Every change of the tables, the
    // pupil's or another's, comes through here.
    void changed(map::Change change, const QString &tagOrName);
    // The red notice strip should show this text.
    void redNotice(const QString &text);
    // As redNotice, for a notice that stays until the pupil has seen it.
    void lastingNotice(const QString &text);
    void pageColourChanged(map::Colour colour);
    // The pupil deletes the idea: its files go next.
    void ideaDeleting(const QString &tag);
    void pageBackgroundChanged(const QImage &picture);

private:
    friend class MapStep;
    friend class PageColourStep;
    friend class Edit;

    bool mayEdit(const map::Idea *idea) const;
    bool mayEdit(const map::Link *link) const;
    // The ideas that wait for a picture decoded aside show it.
    void showDecodedPictures(const QStringList &paths);
    // The tables' changes, each noted first for the open step and for
    // writing.
    void changeIdea(int slot, const std::function<void(map::Idea &)> &change);
    void changeLink(int slot, const std::function<void(map::Link &)> &change, bool write = true);
    // A new place only, written by whoever ends the move.
    void moveIdeaBy(int slot, QPointF by);
    void keepIdeaOnPage(int slot, QSize page);
    // A link between two ideas, named anew; false with a red notice when
    // the pupil may make no more.
    bool makeLink(const QString &end1, const QString &end2);
    // The idea and its links leave the page, their records noted as
    // removed (the idea's only when it has one).
    void dropIdea(int slot);
    void dropLink(int slot);
    // The idea or link is about to change: its record as the page has it
    // now is kept for the open step, and it is noted for writing unless
    // whoever ends the change writes it.
    void noteChange(const QString &name, bool write = true);
    void noteRemoval(const QString &name);
    std::optional<QByteArray> pageBytes(const QString &name) const;
    QByteArray bytesOf(const map::Idea &idea) const;
    QByteArray bytesOf(const map::Link &link) const;
    // The idea or link as the page holds it now is kept for the open step,
    // unless the step has it already.
    struct Before;
    void keepBefore(const QString &name);
    std::optional<QByteArray> bytesOf(const Before &before) const;
    // The record's every write failed since the idea or link was made or
    // read: the folder has never held it.
    bool neverInFolder(const QString &name) const;
    // Nothing on the page and nothing selected or typed; the folder stays.
    void emptyPage();
    // The editing state follows an idea or link that left the page.
    void forgetIdea(const QString &tag);
    void setSelected(const QString &tag, bool selected);
    void openTyping(const QString &tag, bool isNewIdea);
    void closeTyping();
    void placeLinkHandles();

    // The idea's record, picture and sound; false, with the error reported,
    // when one of them stays.
    bool removeIdeaFiles(const QString &tag);
    bool removeLinkRecord(const QString &name);
    void applyIdeaRecord(int slot, const storage::IdeaRecord &record);
    // An idea or link read from its record put on the page, in a slot of
    // its own; its slot, or 0 when its table is full.
    int addIdeaFromRecord(const QString &tag, const storage::IdeaRecord &record, const QString &stamp);
    int addLinkFromRecord(const QString &name, const storage::LinkRecord &record, const QString &stamp);
    void applyLinkRecord(int slot, const QString &name, const storage::LinkRecord &record);
    QList<std::pair<QString, QByteArray>> pageRecords(const std::function<bool(const QString &)> &wanted) const;
    // An idea's picture or sound deleted within a step goes to a private
    // folder (removed at exit) instead, so that undo can bring it back.
    bool discardIdeaFile(const QString &path);
    // The idea's own picture file written (SaveMe) or deleted (DeleteMe),
    // the file as it was before kept aside for undo and as it is after for
    // redo; false when the file could not be written.
    bool settlePictureFile(const QString &tag, const PictureChange &picture);
    // The idea's sound file written by the change, kept aside as the
    // picture file is; false, with the earlier file back in its place, when
    // it could not be written.
    bool settleSoundFile(const QString &tag, const SoundChange &sound);
    // A copy of the file in the private folder, or an empty name when none
    // could be made.
    QString keepCopy(const QString &path);

    // Puts every record of the step on the page on the side asked for, with
    // the files kept for its ideas, and writes them; false, changing
    // nothing, when someone else changed one of them since.
    bool apply(const QList<RecordChange> &changes, bool toBefore, const QHash<QString, QString> &files);
    bool changedBySomeoneElse(const QList<RecordChange> &changes, bool toBefore) const;
    // Whether a step that deletes records may run now: not while a shared
    // folder is away, where a deletion cannot be kept for later.
    bool mayApply(const QList<RecordChange> &changes, bool toBefore) const;
    // A link of someone else's, on the page or in the folder and not one of
    // the step's, that ends on the idea.
    bool linkedOutsideStep(const QString &idea, const QList<RecordChange> &changes) const;
    // The record's bytes put on the page as another pupil's change would be.
    bool putOnPage(const QString &name, const QByteArray &bytes);
    void dropKeptFiles(const QHash<QString, QString> &files);

    map::Host &m_host;
    map::Ideas &m_ideas;
    map::Links &m_links;
    storage::Records &m_records;
    EditingState m_editing;
    PendingRecords m_pending;
    QUndoStack m_stack;
    int m_depth = 0;
    bool m_applying = false;
    // The records changed during the open step, as the page held them
    // before the first change, and those written or deleted: only these
    // make the step, as a drag that ends where it began writes nothing.
    struct Before {
        std::optional<map::Idea> idea;
        std::optional<map::Link> link;
    };
    QHash<QString, Before> m_before;
    QSet<QString> m_committed;
    // Picture and sound files deleted or replaced during the open step: file
    // name and where it is kept (empty: there was no such file). m_settled
    // holds the files as the step leaves them, for redo.
    QHash<QString, QString> m_discarded;
    QHash<QString, QString> m_settled;
    std::unique_ptr<QTemporaryDir> m_kept;
    int m_keptCount = 0;
    // The pictures the records name, each file decoded once.
    storage::Pictures m_pictures;
    bool m_toldNotKept = false;
    // The pupil has been told that changes are kept until the shared folder
    // is back; again only after they have all been written.
    bool m_toldKept = false;
    map::Colour m_pageColour = 16777215;
    QImage m_pageBackground;
    // Where each idea's box stood on each page size it has been shown at
    // since it last moved, and where the last change of size put it: back on
    // a size it has stood at, a box that stayed where it was put returns to
    // the very place it had there, with no rounding of the scalings in
    // between.
    struct PageHomes {
        QHash<quint64, QRectF> bySize;
        QRectF placed;
    };
    QHash<QString, PageHomes> m_pageHomes;
    // The background file put back as a page step left it: a kept copy, or
    // empty for none.
    void putPageBackground(const QString &kept);
};

} // namespace edit
