#pragma once

#include "map/change.h"
#include "map/ideaframe.h"

#include <QLineF>
#include <QObject>
#include <QPointF>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace map {

class Ideas;

// One link slot: a straight line between the centres of two ideas.
struct Link {
    // "c" and a number; empty for a free slot.
    QString name;
    // The tags of the ideas at its two ends.
    QString end1;
    QString end2;
    // End 1 is p1(), end 2 is p2(), in page pixels.
    QLineF line;
    Colour colour = 16711680; // blue until a link is made
    bool visible = false;
    // Both ends' ideas are on the page; until then the link is kept but not
    // drawn (its record may arrive before its ideas').
    bool endsKnown = false;
    // "0" none, "2" pointing at end 2, any other number at end 1.
    QString arrowState;
    QString owner;
    QString timeStamp;

    bool touches(const QString &tag) const { return end1 == tag || end2 == tag; }
    // Joins the two ideas, either way round.
    bool joins(const QString &a, const QString &b) const
    {
        return (end1 == a && end2 == b) || (end1 == b && end2 == a);
    }
};

// The four short lines of an arrowhead at the middle of a link.
struct Arrowhead {
    bool shown = false;
    QLineF down;  // ArrDn
    QLineF up;    // ArrUp
    QLineF back;  // ArrBack, the base
    QLineF bodge; // ArrBodge, the filler inside the triangle
};

// The arrow state a new link gets under an ArrowHeadsVisible setting.
QString defaultArrowState(const QString &arrowHeadsVisible);
// Pupils may change arrowheads under the "selectable" settings only.
bool arrowheadsSelectable(const QString &arrowHeadsVisible);
Arrowhead arrowheadOf(const Link &link);

// The link table: slots 1 to numlinks (at most 255). A store: it keeps the
// links, draws each between its ideas' centres and says what changed; what
// a pupil may do to them is the map document's business.
class Links : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlots = 256;
    static constexpr QSizeF kHandleSize{12, 12};
    // Band around an idea in which a press on the page starts a link.
    static constexpr double kLinkZoneMargin = 32;

    explicit Links(const Ideas &ideas);
    ~Links() override;

    int numlinks() const { return m_numlinks; }
    const Link *link(int slot) const;
    // The highest slot whose link has this name; 0 for none (and for no name).
    int linkByName(const QString &name) const;
    const Link *find(const QString &name) const
    {
        const int slot = linkByName(name);
        return slot > 0 ? link(slot) : nullptr;
    }

    // A free slot below numlinks; 0 for none.
    int freeSlot() const;
    // A new slot at the end; 0 when the table is full.
    int appendSlot();
    // Changes a slot's values in one go, draws the link between its ideas
    // and tells the page.
    void updateLink(int slot, const std::function<void(Link &)> &change);
    void setTimeStamp(int slot, const QString &stamp);
    // The link leaves the page and its slot is free again; counted for the
    // tidy-up.
    void removeLink(int slot);
    // Empties every slot, forgets the slots above 2, numlinks = 0.
    void clear();
    // Links deleted since the tidy-up last rebuilt the map.
    int deletions() const { return m_deletions; }

    // Draws the link between its ideas' centres; an end whose idea has not
    // arrived yet stays where it was drawn last.
    void drawLink(int slot);
    void redrawAllLinks();
    void redrawLinksOf(const QString &tag);
    // The line alone moves, as while an end handle is dragged.
    void setLine(int slot, const QLineF &line);

    // The slots of the links with an end on the idea.
    std::vector<int> linksOf(const QString &tag) const;
    int countLinksOf(const QString &tag) const { return static_cast<int>(linksOf(tag).size()); }
    bool linked(const QString &ideaA, const QString &ideaB) const;

    // How far a point lies from a link, in whole pixels; 99 beyond end 2.
    int distanceToLink(int slot, QPointF point) const;
    int linkAtPoint(QPointF point) const;
    // The name of the link under the point; empty for none.
    QString nameAt(QPointF point) const;
    // The highest visible idea whose box, grown by the link zone, holds the
    // point; its tag, or empty for none.
    QString tagNear(QPointF point) const;
    // Where the link leaves each idea's box: the centres of its end handles
    // when it is selected.
    std::array<QPointF, 2> handleCentres(const QString &name) const;

Q_SIGNALS:
    // Something changed: what, and the name of the link it happened to (the
    // name it had, for a link that went).
    void changed(map::Change change, const QString &name);

private:
    Link *slotAt(int slot);
    void loadSlot(int slot);
    void tell(int slot);

    const Ideas &m_ideas;
    std::array<std::unique_ptr<Link>, kSlots> m_slots;
    int m_numlinks = 0;
    int m_deletions = 0;
};

} // namespace map
