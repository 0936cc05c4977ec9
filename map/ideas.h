#pragma once

#include "map/change.h"
#include "map/ideaframe.h"
#include "map/pending.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QSize>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace map {

class Host;
class Links;

// One slot of the idea table: the box, its place on the page and its name.
struct Idea {
    IdeaFrame frame;
    // "n" and a number, given when the idea is made; empty for a free slot.
    // A new idea has no record until its first text is committed.
    QString tag;
    // Top-left corner on the page, in page pixels.
    double left = 0;
    double top = 0;
    bool visible = false;
    // Modification time of the record file as last written or read.
    QString timeStamp;

    QRectF rect() const { return {left, top, double(frame.width()), double(frame.height())}; }
};

// The idea being typed: the text box over it and what it holds.
struct Typing {
    bool open = false;
    bool isNewIdea = false;
    int slot = 0;
    QString tag;
    QString text;
};

// What committing an empty text does to its idea.
enum class EmptyText { Delete, KeepBlank };

// The idea table: slots 1 to 255 (slot 0 is the template every new slot
// copies), the current idea, the selection, and the operations that
// create, finish, select, keep on the page and delete ideas. The table
// writes no files: the records a pupil's edit changes are noted in
// pending() for the map document, and other pupils' changes are applied
// through updateIdea and removeIdea, which note nothing.
class Ideas : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlots = 256;

    explicit Ideas(Host &host);
    ~Ideas() override;

    // The link table that follows these ideas.
    void setLinks(Links *links) { m_links = links; }

    // Highest slot handed out since the map was cleared.
    int numideas() const { return m_numideas; }
    int curIdea() const { return m_curIdea; }
    int numsel() const { return m_numsel; }

    // The slot, or nullptr when it has not been loaded. Slots 0 to 2 always
    // exist. Every change goes through the operations below, so that the
    // page hears of it.
    const Idea *idea(int slot) const;
    // Changes a slot's values in one go (as reading a record or the format
    // dialog do) and tells the page.
    void updateIdea(int slot, const std::function<void(Idea &)> &change);
    // Slots loaded so far, the template included.
    int loadedCount() const;
    // A slot that exists and is in use.
    bool inUse(int slot) const;

    // The same by the idea's tag, as the page and the map document name
    // ideas: nullptr, false or nothing for a tag no idea has.
    const Idea *find(const QString &tag) const
    {
        const int slot = ideaByTag(tag);
        return slot > 0 ? idea(slot) : nullptr;
    }
    bool inUse(const QString &tag) const { return inUse(ideaByTag(tag)); }
    bool mayEditIdea(const QString &tag) const { return mayEditIdea(ideaByTag(tag)); }
    QPoint ideaCentre(const QString &tag) const { return ideaCentre(ideaByTag(tag)); }
    bool pointInIdea(QPointF point, const QString &tag) const { return pointInIdea(point, ideaByTag(tag)); }
    // The tag of the topmost idea in use whose box holds the point; empty
    // for none.
    QString tagAt(QPointF point) const;
    QString currentTag() const;
    void setCurrent(const QString &tag) { m_curIdea = ideaByTag(tag); }
    void toggleSelected(const QString &tag) { toggleSelected(ideaByTag(tag)); }
    void bringToFront(const QString &tag) { bringToFront(ideaByTag(tag)); }
    void editIdeaText(const QString &tag, bool isNewIdea) { editIdeaText(ideaByTag(tag), isNewIdea); }
    // The ideas in use from back to front.
    std::vector<const Idea *> stackedIdeas() const;

    int freeSlot() const;
    void loadSlot(int slot);
    // A slot for an idea read from its record: a free one, else a new one
    // at the top; 0 when the table is full.
    int slotForRecord();
    // The record file's time as last written or read; nobody is told.
    void setTimeStamp(int slot, const QString &stamp);
    // Empties every slot, forgets the slots above 2 and starts counting
    // from 0 again.
    void clear();

    // A new idea centred on the point, opened for typing; a red notice
    // instead when the pupil may make no more.
    void createIdea(QPointF centre);
    void editIdeaText(int slot, bool isNewIdea);
    const Typing &typing() const { return m_typing; }
    // The text box's text as the pupil types it.
    void setTypedText(const QString &text);
    // The idea being typed takes the text; an empty text deletes it, or
    // leaves a single blank.
    void commitIdeaText(EmptyText whenEmpty = EmptyText::Delete);
    // The text typed is empty, but the idea holds notes, a sound or a
    // picture: whoever commits it asks the pupil first.
    bool emptyTextLosesMore() const;
    // The typing box closes and the idea stays as it was.
    void cancelTyping();

    // A pupil's deletion: the idea and its links go, their records noted
    // as removed.
    void deleteIdea(int slot);
    void deleteSelectedIdeas();
    // Another pupil deleted the idea: it leaves the page, and nothing else
    // changes here.
    void removeIdea(int slot);
    void resetIdeaSlot(int slot);

    // The records changed by the pupil's edits since they were last taken.
    PendingRecords &pending() { return m_pending; }
    PendingRecords takePending() { return std::exchange(m_pending, {}); }
    // Ideas deleted since the tidy-up last rebuilt the map.
    int deletions() const { return m_deletions; }
    void resetDeletions() { m_deletions = 0; }

    void selectAll();
    void deselectAll();
    void selectCurrent();
    void currentFromSelection();
    // Shift- or Ctrl-click: flips the selection and counts it.
    void toggleSelected(int slot);
    // The selection rectangle: exactly the ideas the pupil may change whose
    // centres lie strictly inside it.
    void selectInRect(const QRectF &rect);
    void setCurIdea(int slot) { m_curIdea = slot; }
    bool sharedAndSingleSelect() const;

    void moveIdea(int slot, double left, double top);
    // A drag step: the idea, and with a group every other selected idea too.
    void moveBy(int slot, double dx, double dy, bool group);
    // The end of a drag: the idea, or with a group every selected idea, is
    // kept on the page and written to its record.
    void finishMove(int slot, bool group, QSize page);
    void keepIdeaOnPage(int slot, QSize page);
    // One step up or down the text sizes, keeping each box's centre: the
    // selected ideas, or every idea when none is selected.
    void resizeText(bool bigger);

    bool mayEditIdea(int slot) const;

    int ideaByTag(const QString &tag) const;
    QPoint ideaCentre(int slot) const;
    bool pointInIdea(QPointF point, int slot) const;
    static QString tagFromFileName(const QString &fileName);
    // A tag that no idea, link or file in the working folder has yet.
    QString newIdeaTag();

    // The topmost idea in use whose box holds the point; 0 for none.
    int ideaAt(QPointF point) const;
    // Slots in use from back to front.
    const std::vector<int> &stacking() const { return m_stacking; }
    void bringToFront(int slot);

Q_SIGNALS:
    // Something changed: what, and the tag of the idea it happened to (the
    // tag it had, for an idea that went).
    void changed(map::Change change, const QString &tag);
    // The red notice strip should show this text.
    void redNotice(const QString &text);

private:
    Idea *slotAt(int slot);
    void closeTypingBox();
    void setSelected(int slot, bool selected);
    void tell(Change change, int slot);
    // Keeps the lookup by tag up to date as a slot's tag changes.
    void retag(int slot, const QString &before, const QString &after);
    // A box that grew past the page's right edge as its text was typed moves
    // back, as its text box did, to end at the edge.
    void keepRightEdgeOnPage(int slot);

    void noteWritten(int slot);
    void autoLinkNewIdea(int slot);
    void redrawLinksOf(int slot);
    void deleteLinksOf(int slot);

    Host &m_host;
    Links *m_links = nullptr;
    std::array<std::unique_ptr<Idea>, kSlots> m_slots;
    std::vector<int> m_stacking;
    int m_numideas = 0;
    int m_curIdea = 0;
    int m_numsel = 0;
    Typing m_typing;
    // The highest slot of each tag.
    QHash<QString, int> m_slotOf;
    PendingRecords m_pending;
    int m_deletions = 0;
};

} // namespace map
