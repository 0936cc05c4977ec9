/*
 * Keeps the link table the way the idea table is kept, with slots made on demand from the template
 * in slot 0. Each named link is placed between the centres of the ideas its end tags name, found
 * through the Ideas it is given. The free arrowhead helpers turn a link's arrow state into four
 * short lines at the line's midpoint. updateLink and the redraw calls all pass through drawLink,
 * which reports each change through the changed signal. Lookups by name and by point scan
 * downward, so the highest slot wins.
 */
#include "map/links.h"

#include "common/numbers.h"
#include "map/angles.h"
#include "map/ideas.h"

#include <cmath>

namespace map {
namespace {

// The constants stored maps were drawn with.
constexpr double kPi = 3.141592654;
constexpr double kBarbAngle = 0.39269908175;
// The length of each barb from the tip, in page pixels.
constexpr double kBarb = 12;
// The distance from the tip at which the filler line is drawn across the head.
constexpr double kBodge = 8;

// The link table has 256 entries, so at most 255 links whatever the settings.
constexpr int kMostLinks = Links::kSlots - 1;

// A screen offset in direction phi, measured counter-clockwise.
QPointF towards(double phi, double length)
{
    // The y part is negated because screen y grows downwards, so a growing phi turns
    // counter-clockwise on screen.
    return {length * std::cos(phi), -length * std::sin(phi)};
}

} // namespace

QString defaultArrowState(const QString &arrowHeadsVisible)
{
    if (arrowHeadsVisible == u"always" || arrowHeadsVisible == u"selectable (on)")
        return QStringLiteral("1");
    if (arrowHeadsVisible == u"never" || arrowHeadsVisible == u"selectable (off)")
        return QStringLiteral("0");
    // Any other setting gives an empty state.
    return {};
}

bool arrowheadsSelectable(const QString &arrowHeadsVisible)
{
    return arrowHeadsVisible.startsWith(u"selectable");
}

Arrowhead arrowheadOf(const Link &link)
{
    Arrowhead head;
    const double state = common::numberAtStart(link.arrowState);
    if (state == 0 || !link.visible || !link.endsKnown)
        return head;
    // The y difference is reversed to match towards(), whose y also points up.
    double theta = angleRadians(link.line.y1() - link.line.y2(), link.line.x2() - link.line.x1());
    // State 2 turns the head half a turn, so it points the other way along the line.
    if (state == 2)
        theta += kPi;
    // The tip sits at the middle of the line, not at an end.
    const QPointF tip = (link.line.p1() + link.line.p2()) / 2;
    head.shown = true;
    head.down = QLineF(tip, tip + towards(theta + kBarbAngle, kBarb));
    head.up = QLineF(tip, tip + towards(theta - kBarbAngle, kBarb));
    head.back = QLineF(head.down.p2(), head.up.p2());
    // The filler runs across the triangle at half the barb angle and a shorter distance, inside
    // the three sides.
    head.bodge = QLineF(tip + towards(theta + kBarbAngle / 2, kBodge), tip + towards(theta - kBarbAngle / 2, kBodge));
    return head;
}

Links::Links(const Ideas &ideas) : m_ideas(ideas)
{
    for (int slot = 0; slot <= 2; ++slot)
        m_slots[slot] = std::make_unique<Link>();
}

Links::~Links() = default;

const Link *Links::link(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_slots[slot].get() : nullptr;
}

Link *Links::slotAt(int slot)
{
    // Unlike link(), slot 0 is refused here, so the template is never changed.
    return slot > 0 && slot < kSlots ? m_slots[slot].get() : nullptr;
}

void Links::loadSlot(int slot)
{
    if (slot > 0 && slot < kSlots && !m_slots[slot])
        m_slots[slot] = std::make_unique<Link>(*m_slots[0]);
}

int Links::freeSlot() const
{
    // Searching downwards reuses the highest hidden slot first.
    for (int slot = m_numlinks; slot >= 1; --slot) {
        if (m_slots[slot] && !m_slots[slot]->visible)
            return slot;
    }
    return 0;
}

int Links::appendSlot()
{
    // Caps numlinks at 255; at the cap 0 is returned and nothing changes.
    if (m_numlinks >= kMostLinks)
        return 0;
    ++m_numlinks;
    loadSlot(m_numlinks);
    return m_numlinks;
}

int Links::linkByName(const QString &name) const
{
    // Free slots have no name: no name is no link.
    if (name.isEmpty())
        return 0;
    // Every slot is scanned from the top, not only those up to numlinks, so among duplicate names
    // the highest slot wins.
    for (int slot = kSlots - 1; slot >= 1; --slot) {
        if (m_slots[slot] && m_slots[slot]->name == name)
            return slot;
    }
    return 0;
}

void Links::updateLink(int slot, const std::function<void(Link &)> &change)
{
    Link *l = slotAt(slot);
    if (!l)
        return;
    const QString before = l->name;
    change(*l);
    // When change empties the name, drawLink below draws nothing and sends no signal, so this
    // signal with the old name is the only one.
    if (!before.isEmpty() && before != l->name)
        Q_EMIT changed(Change::Link, before);
    drawLink(slot);
}

void Links::setTimeStamp(int slot, const QString &stamp)
{
    if (Link *l = slotAt(slot))
        l->timeStamp = stamp;
}

void Links::removeLink(int slot)
{
    Link *l = slotAt(slot);
    if (!l)
        return;
    const QString name = l->name;
    *l = Link{};
    ++m_deletions;
    Q_EMIT changed(Change::Link, name);
}

void Links::clear()
{
    for (int slot = 1; slot < kSlots; ++slot) {
        if (!m_slots[slot])
            continue;
        const QString name = m_slots[slot]->name;
        if (slot > 2)
            m_slots[slot].reset();
        else
            *m_slots[slot] = Link{};
        // Unlike Ideas::clear, each name is reported as soon as its slot is emptied.
        if (!name.isEmpty())
            Q_EMIT changed(Change::Link, name);
    }
    m_numlinks = 0;
    m_deletions = 0;
}

void Links::drawLink(int slot)
{
    Link *l = slotAt(slot);
    // A free slot stays free: only a link with a name is drawn.
    if (!l || l->name.isEmpty())
        return;
    const int end1 = m_ideas.ideaByTag(l->end1);
    const int end2 = m_ideas.ideaByTag(l->end2);
    // An end whose idea is not found keeps its last position; the link is marked visible either
    // way, but painting also needs endsKnown.
    if (end1 > 0)
        l->line.setP1(m_ideas.ideaCentre(end1));
    if (end2 > 0)
        l->line.setP2(m_ideas.ideaCentre(end2));
    l->endsKnown = end1 > 0 && end2 > 0;
    l->visible = true;
    tell(slot);
}

void Links::redrawAllLinks()
{
    for (int slot = 1; slot <= m_numlinks; ++slot)
        drawLink(slot);
}

void Links::redrawLinksOf(const QString &tag)
{
    for (int slot : linksOf(tag))
        drawLink(slot);
}

void Links::setLine(int slot, const QLineF &line)
{
    if (Link *l = slotAt(slot)) {
        // The ends are set without consulting the ideas; the next drawLink moves any end whose
        // idea is found back to that idea's centre.
        l->line = line;
        tell(slot);
    }
}

std::vector<int> Links::linksOf(const QString &tag) const
{
    std::vector<int> found;
    if (tag.isEmpty())
        return found;
    for (int slot = 1; slot <= m_numlinks; ++slot) {
        const Link *l = m_slots[slot].get();
        if (l && !l->name.isEmpty() && l->touches(tag))
            found.push_back(slot);
    }
    return found;
}

bool Links::linked(const QString &a, const QString &b) const
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    for (int slot = 1; slot <= m_numlinks; ++slot) {
        const Link *l = m_slots[slot].get();
        if (l && !l->name.isEmpty() && l->joins(a, b))
            return true;
    }
    return false;
}

int Links::distanceToLink(int slot, QPointF point) const
{
    const Link *l = link(slot);
    if (!l)
        return 99;
    const QPointF end1 = l->line.p1();
    const double length = l->line.length();
    const double fromEnd1 = QLineF(end1, point).length();
    // A point farther from end 1 than the line is long, in any direction, counts as off the link.
    if (fromEnd1 > length)
        return 99;
    // The point of the line as far from end 1 as the pointer is, along the
    // line's direction in whole degrees.
    const double degrees = angleDegrees(l->line.y2() - l->line.y1(), l->line.x2() - l->line.x1());
    const double radians = degrees * kPi / 180;
    // For a line from (0, 0) to (100, 0) and a point at (50, 5), fromEnd1 is about 50.25, along is
    // (50.25, 0) and the cast truncates about 5.0 to 5.
    const QPointF along = end1 + QPointF(fromEnd1 * std::cos(radians), fromEnd1 * std::sin(radians));
    return static_cast<int>(QLineF(along, point).length());
}

int Links::linkAtPoint(QPointF point) const
{
    for (int slot = m_numlinks; slot >= 1; --slot) {
        const Link *l = m_slots[slot].get();
        // A truncated distance below 7 is a hit, so 6.9 counts because it becomes 6.
        if (l && l->visible && l->endsKnown && distanceToLink(slot, point) < 7)
            return slot;
    }
    return 0;
}

QString Links::nameAt(QPointF point) const
{
    const Link *l = link(linkAtPoint(point));
    return l ? l->name : QString();
}

QString Links::tagNear(QPointF point) const
{
    const double margin = kLinkZoneMargin;
    // Ideas are searched by slot number, not by stacking, so where zones overlap the highest slot
    // wins rather than the topmost idea.
    for (int slot = m_ideas.numideas(); slot >= 1; --slot) {
        const Idea *i = m_ideas.idea(slot);
        if (i && i->visible && i->rect().adjusted(-margin, -margin, margin, margin).contains(point))
            return i->tag;
    }
    return {};
}

std::array<QPointF, 2> Links::handleCentres(const QString &name) const
{
    std::array<QPointF, 2> handles;
    const Link *l = find(name);
    if (!l)
        return handles;
    const int ends[2] = {m_ideas.ideaByTag(l->end1), m_ideas.ideaByTag(l->end2)};
    for (int h = 0; h < 2; ++h) {
        const int from = ends[h];
        const int to = ends[1 - h];
        // When either end's idea is missing, the handle stays on the line's own end point.
        if (from == 0 || to == 0) {
            handles[h] = h == 0 ? l->line.p1() : l->line.p2();
            continue;
        }
        // Step out of the idea's box towards the other end, a pixel at a time.
        QPointF p = m_ideas.ideaCentre(from);
        const QLineF way(p, m_ideas.ideaCentre(to));
        // This is a unit step; when both centres coincide it is zero and p stays at the centre.
        const QPointF step = way.length() > 0 ? (way.p2() - way.p1()) / way.length() : QPointF();
        // At most the box's width in steps, so the walk ends even if p never leaves the box.
        const int most = m_ideas.idea(from)->frame.width();
        for (int taken = 0; taken < most && m_ideas.pointInIdea(p, from); ++taken)
            p += step;
        handles[h] = p;
    }
    return handles;
}

void Links::tell(int slot)
{
    const Link *l = link(slot);
    // Slot 0 and a missing slot report an empty name.
    Q_EMIT changed(Change::Link, l && slot > 0 ? l->name : QString());
}

} // namespace map
