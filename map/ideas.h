#pragma once

#include "map/change.h"
#include "map/ideaframe.h"

#include <QHash>
#include <QObject>
#include <QPointF>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace map {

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

// The idea table: slots 1 to 255 (slot 0 is the template every new slot
// copies) and the order the ideas lie in on the page. A store: it keeps the
// ideas and says what changed; what a pupil may do to them, and the
// selection and typing, are the map document's business.
class Ideas : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlots = 256;

    Ideas();
    ~Ideas() override;

    // Highest slot handed out since the map was cleared.
    int numideas() const { return m_numideas; }
    // The slot, or nullptr when it has not been loaded. Slots 0 to 2 always
    // exist.
    const Idea *idea(int slot) const;
    // Slots loaded so far, the template included.
    int loadedCount() const;
    // A slot that exists and is in use.
    bool inUse(int slot) const;

    // The slot of the idea with the tag; 0 for none.
    int ideaByTag(const QString &tag) const;
    // The same by the idea's tag, as the page and the map document name
    // ideas: nullptr, false or nothing for a tag no idea has.
    const Idea *find(const QString &tag) const
    {
        const int slot = ideaByTag(tag);
        return slot > 0 ? idea(slot) : nullptr;
    }
    bool inUse(const QString &tag) const { return inUse(ideaByTag(tag)); }
    QPoint ideaCentre(int slot) const;
    QPoint ideaCentre(const QString &tag) const { return ideaCentre(ideaByTag(tag)); }
    bool pointInIdea(QPointF point, int slot) const;
    bool pointInIdea(QPointF point, const QString &tag) const { return pointInIdea(point, ideaByTag(tag)); }
    // The topmost idea in use whose box holds the point; 0 for none.
    int ideaAt(QPointF point) const;
    // Its tag; empty for none.
    QString tagAt(QPointF point) const;
    // Slots in use from back to front.
    const std::vector<int> &stacking() const { return m_stacking; }
    // The ideas in use from back to front.
    std::vector<const Idea *> stackedIdeas() const;
    static QString tagFromFileName(const QString &fileName);

    // A free slot below numideas; 0 for none.
    int freeSlot() const;
    // A new slot at the top; 0 when the table is full.
    int addSlot();
    // A free slot, else a new one at the top; 0 when the table is full.
    int slotForIdea();
    // Changes a slot's values in one go and tells the page. An idea that
    // comes onto the page comes on top.
    void updateIdea(int slot, const std::function<void(Idea &)> &change);
    // A new place only, as while the idea is dragged.
    void moveIdea(int slot, double left, double top);
    void bringToFront(int slot);
    // The record file's time as last written or read; nobody is told.
    void setTimeStamp(int slot, const QString &stamp);
    // The idea leaves the page and its slot is free again; a named idea is
    // counted for the tidy-up unless it never had a record.
    void removeIdea(int slot, bool counted = true);
    // Empties every slot, forgets the slots above 2 and starts counting
    // from 0 again.
    void clear();
    // Ideas deleted since the tidy-up last rebuilt the map.
    int deletions() const { return m_deletions; }

Q_SIGNALS:
    // Something changed: what, and the tag of the idea it happened to (the
    // tag it had, for an idea that went).
    void changed(map::Change change, const QString &tag);

private:
    Idea *slotAt(int slot);
    void loadSlot(int slot);
    void tell(Change change, int slot);
    // Keeps the lookup by tag up to date as a slot's tag changes.
    void retag(int slot, const QString &before, const QString &after);

    std::array<std::unique_ptr<Idea>, kSlots> m_slots;
    std::vector<int> m_stacking;
    int m_numideas = 0;
    // The highest slot of each tag.
    QHash<QString, int> m_slotOf;
    int m_deletions = 0;
};

} // namespace map
