#pragma once

#include "map/change.h"
#include "map/ideaframe.h"
#include "map/pending.h"

#include <QLineF>
#include <QObject>
#include <QPointF>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace map {

class Host;
class Ideas;

// One link slot: a straight line between the centres of two ideas.
struct Link {
    // End 1 is p1(), end 2 is p2(), in page pixels.
    QLineF line;
    Colour colour = 16711680; // blue until a link is made
    bool visible = false;
    // Both ends' ideas are on the page; until then the link is kept but not
    // drawn (its record may arrive before its ideas').
    bool endsKnown = false;
    // name "=" tag of end 1 "-" tag of end 2; empty for a free slot.
    QString tag;
    // "0" none, "2" pointing at end 2, any other number at end 1.
    QString arrowState;
    QString owner;
    QString timeStamp;
};

// The four short lines of an arrowhead at the middle of a link.
struct Arrowhead {
    bool shown = false;
    QLineF down;  // ArrDn
    QLineF up;    // ArrUp
    QLineF back;  // ArrBack, the base
    QLineF bodge; // ArrBodge, the filler inside the triangle
};

// "name=end1-end2" taken apart.
QString linkName(const QString &tag);
QString linkEnd1(const QString &tag);
QString linkEnd2(const QString &tag);

// The arrow state a new link gets under an ArrowHeadsVisible setting.
QString defaultArrowState(const QString &arrowHeadsVisible);
// Pupils may change arrowheads under the "selectable" settings only.
bool arrowheadsSelectable(const QString &arrowHeadsVisible);
Arrowhead arrowheadOf(const Link &link);

// The link table: slots 1 to numlinks (at most 255), the selected link and
// its end handles, and the operations that make, follow, re-end, select
// and delete links, by hand and automatically. Like the idea table, it
// writes no files: a pupil's changes are noted in pending(), other pupils'
// are applied through setFromRecord and removeLink.
class Links : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlots = 256;
    static constexpr QSizeF kHandleSize{12, 12};
    // Band around an idea in which a press on the page starts a link.
    static constexpr double kLinkZoneMargin = 32;

    Links(Host &host, Ideas &ideas);
    ~Links() override;

    int numlinks() const { return m_numlinks; }
    const Link *link(int slot) const;

    void addLink(const QString &firstTag, const QString &secondTag);
    // A link read from its record always takes a new slot at the end; 0
    // when the table is full.
    int appendSlot();
    void setFromRecord(int slot, const QString &name, const QString &end1, const QString &end2, Colour colour,
                       const QString &arrowState, const QString &owner);
    void setTimeStamp(int slot, const QString &stamp);
    // The highest slot whose link has this name; 0 for none.
    int linkByName(const QString &name) const;
    // Empties every slot, forgets the slots above 2, numlinks = 0.
    void clear();
    void drawLink(int slot);
    void hideLink(int slot);
    void redrawAllLinks();
    void redrawLinksOf(int idea);
    // A pupil's deletion, its record noted as removed.
    void deleteLink(int slot);
    void deleteLinksOf(int idea);
    void deleteSelectedLink();
    // Another pupil deleted the link: it leaves the page.
    void removeLink(int slot);

    PendingRecords &pending() { return m_pending; }
    PendingRecords takePending() { return std::exchange(m_pending, {}); }
    // Links deleted since the tidy-up last rebuilt the map.
    int deletions() const { return m_deletions; }
    void resetDeletions() { m_deletions = 0; }
    void resetLinkSlot(int slot);
    void setColour(int slot, Colour colour);
    void setArrowState(int slot, const QString &state);

    int countLinksOf(int idea) const;
    bool linked(int ideaA, int ideaB) const;
    bool mayEditLink(int slot) const;

    // How far a point lies from a link, in whole pixels; 99 beyond end 2.
    int distanceToLink(int slot, QPointF point) const;
    int linkAtPoint(QPointF point) const;
    // The highest visible idea whose box, grown by the link zone, holds the point.
    int ideaNear(QPointF point) const;

    void selectLink(int slot);
    void clearLinkSelection();
    int selectedLink() const { return m_selected; }
    // Centres of the end handles: where the link leaves each idea's box.
    QPointF handleCentre(int end) const { return m_handles[end == 1 ? 0 : 1]; }
    void placeLinkHandles(int slot);
    // A handle dragged to a new centre: the link end follows, and re-ends on
    // an idea it lands in unless that idea is already linked to the other end.
    void dragHandle(int end, QPointF centre);
    void finishHandleDrag();

    void autoLinkNewIdea(int idea);
    void relinkDraggedIdea(int idea);
    // Key A with a link selected: 0, 1, 2, 0 ... under "selectable" settings.
    // True when the state changed.
    bool toggleArrowhead();

    // The same by the link's name, as the page and the map document name
    // links; nothing for a name no link has.
    const Link *find(const QString &name) const
    {
        const int slot = linkByName(name);
        return slot > 0 ? link(slot) : nullptr;
    }
    bool mayEditLink(const QString &name) const { return linkByName(name) > 0 && mayEditLink(linkByName(name)); }
    bool linked(const QString &ideaA, const QString &ideaB) const;
    void selectLink(const QString &name) { selectLink(linkByName(name)); }
    // The name of the link under the point, and of the selected link; empty
    // for none.
    QString nameAt(QPointF point) const;
    QString selectedName() const;
    // The tag of the idea whose link zone holds the point; empty for none.
    QString tagNear(QPointF point) const;

Q_SIGNALS:
    // Something changed: what, and the name of the link it happened to (the
    // name it had, for a link that went).
    void changed(map::Change change, const QString &name);
    void redNotice(const QString &text);

private:
    Link *slotAt(int slot);
    // The slots whose end 1 or end 2 is the idea.
    std::vector<int> linksOf(int idea) const;
    void loadSlot(int slot);
    int freeSlot() const;
    // Any idea slot (freed ones too), or only visible ideas not yet linked
    // to the given one.
    enum class Candidates { Any, VisibleUnlinked };
    // The nearest idea to the given one, strictly closer than the bound;
    // the lowest slot wins a tie.
    int nearestIdea(int idea, qint64 bound, Candidates candidates, int besides) const;
    // Drops the selection without drawing the link again (it is gone).
    void forgetSelection();
    QString ideaTag(int idea) const;
    void noteWritten(int slot);
    void tell(Change change, int slot);

    Host &m_host;
    Ideas &m_ideas;
    std::array<std::unique_ptr<Link>, kSlots> m_slots;
    int m_numlinks = 0;
    int m_selected = 0;
    std::array<QPointF, 2> m_handles;
    PendingRecords m_pending;
    int m_deletions = 0;
};

} // namespace map
