#include "map/links.h"

#include "map/access.h"
#include "common/numbers.h"
#include "map/angles.h"
#include "map/host.h"
#include "map/ideas.h"
#include "map/names.h"
#include "map/sharinglimit.h"
#include "settings/settings.h"
#include "settings/teacherpassword.h"


#include <algorithm>

#include <cmath>

namespace map {
namespace {

// The constants stored maps were drawn with.
constexpr double kPi = 3.141592654;
constexpr double kBarbAngle = 0.39269908175;
constexpr double kBarb = 12;
constexpr double kBodge = 8;

// The link table has 256 entries, so at most 255 links whatever the settings.
constexpr int kMostLinks = Links::kSlots - 1;

// A screen offset in direction phi, measured counter-clockwise.
QPointF towards(double phi, double length)
{
    return {length * std::cos(phi), -length * std::sin(phi)};
}

// A new link's colour before the settings give it one: blue.
constexpr Colour kBlue = 16711680;

bool touches(const Link &link, const QString &ideaTag)
{
    return linkEnd1(link.tag) == ideaTag || linkEnd2(link.tag) == ideaTag;
}

QString makeTag(const QString &name, const QString &end1, const QString &end2)
{
    return name + u'=' + end1 + u'-' + end2;
}

qint64 squaredDistance(QPoint a, QPoint b)
{
    const qint64 dx = a.x() - b.x();
    const qint64 dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

} // namespace

QString linkName(const QString &tag)
{
    const qsizetype equals = tag.indexOf(u'=');
    return equals < 0 ? QString() : tag.left(equals);
}

QString linkEnd1(const QString &tag)
{
    const qsizetype equals = tag.indexOf(u'=');
    const qsizetype dash = tag.indexOf(u'-');
    if (dash < 0)
        return {};
    return tag.mid(equals + 1, dash - equals - 1);
}

QString linkEnd2(const QString &tag)
{
    const qsizetype dash = tag.indexOf(u'-');
    return dash < 0 ? QString() : tag.mid(dash + 1);
}

QString defaultArrowState(const QString &arrowHeadsVisible)
{
    if (arrowHeadsVisible == u"always" || arrowHeadsVisible == u"selectable (on)")
        return QStringLiteral("1");
    if (arrowHeadsVisible == u"never" || arrowHeadsVisible == u"selectable (off)")
        return QStringLiteral("0");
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
    double theta = angleRadians(link.line.y1() - link.line.y2(), link.line.x2() - link.line.x1());
    if (state == 2)
        theta += kPi;
    const QPointF tip = (link.line.p1() + link.line.p2()) / 2;
    head.shown = true;
    head.down = QLineF(tip, tip + towards(theta + kBarbAngle, kBarb));
    head.up = QLineF(tip, tip + towards(theta - kBarbAngle, kBarb));
    head.back = QLineF(head.down.p2(), head.up.p2());
    head.bodge = QLineF(tip + towards(theta + kBarbAngle / 2, kBodge), tip + towards(theta - kBarbAngle / 2, kBodge));
    return head;
}

Links::Links(Host &host, Ideas &ideas) : m_host(host), m_ideas(ideas)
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
    return slot >= 0 && slot < kSlots ? m_slots[slot].get() : nullptr;
}

void Links::loadSlot(int slot)
{
    if (slot > 0 && slot < kSlots && !m_slots[slot])
        m_slots[slot] = std::make_unique<Link>(*m_slots[0]);
}

int Links::freeSlot() const
{
    for (int slot = m_numlinks; slot >= 1; --slot) {
        if (m_slots[slot] && !m_slots[slot]->visible)
            return slot;
    }
    return 0;
}

QString Links::ideaTag(int idea) const
{
    const Idea *i = m_ideas.idea(idea);
    return i && idea > 0 ? i->tag : QString();
}

void Links::addLink(const QString &firstTag, const QString &secondTag)
{
    if (firstTag.isEmpty() || secondTag.isEmpty())
        return;
    const settings::Settings &s = m_host.settings();
    const map::Access &state = m_host.access();
    // The limits hold for links made automatically too.
    const auto mine = std::count_if(m_slots.begin() + 1, m_slots.begin() + m_numlinks + 1,
                                    [&](const auto &l) { return l && l->owner == state.userName; });
    if (const QString notice = sharingLimitNotice(m_host, Owned::Lines, static_cast<int>(mine)); !notice.isEmpty()) {
        Q_EMIT redNotice(notice);
        return;
    }
    int slot = freeSlot();
    const int limit = std::min<int>(s.maxNumIdeas, kMostLinks);
    if (slot == 0 && m_numlinks >= limit) {
        Q_EMIT redNotice(QStringLiteral("You are only allowed to make %1 links per concept map.").arg(limit));
        return;
    }
    if (slot == 0) {
        slot = ++m_numlinks;
        loadSlot(slot);
    }
    Link &l = *m_slots[slot];
    l.line = QLineF(m_ideas.ideaCentre(m_ideas.ideaByTag(firstTag)), m_ideas.ideaCentre(m_ideas.ideaByTag(secondTag)));
    l.tag = makeTag(unusedName(u'c', m_host, m_ideas, this), firstTag, secondTag);
    l.colour = s.defaultLineColour;
    l.arrowState = defaultArrowState(s.ArrowHeadsVisible);
    l.owner = state.userName;
    drawLink(slot);
    noteWritten(slot);
}

int Links::appendSlot()
{
    if (m_numlinks >= kMostLinks)
        return 0;
    ++m_numlinks;
    loadSlot(m_numlinks);
    return m_numlinks;
}

void Links::setFromRecord(int slot, const QString &name, const QString &end1, const QString &end2, Colour colour,
                          const QString &arrowState, const QString &owner)
{
    Link *l = slotAt(slot);
    if (!l || slot == 0)
        return;
    l->tag = makeTag(name, end1, end2);
    l->colour = colour;
    l->arrowState = arrowState;
    l->owner = owner;
    drawLink(slot);
}

void Links::setTimeStamp(int slot, const QString &stamp)
{
    if (Link *l = slotAt(slot); l && slot > 0)
        l->timeStamp = stamp;
}

int Links::linkByName(const QString &name) const
{
    // Free slots have no name: no name is no link.
    if (name.isEmpty())
        return 0;
    for (int slot = kSlots - 1; slot >= 1; --slot) {
        if (m_slots[slot] && linkName(m_slots[slot]->tag) == name)
            return slot;
    }
    return 0;
}

void Links::clear()
{
    forgetSelection();
    for (int slot = 1; slot < kSlots; ++slot) {
        if (m_slots[slot])
            resetLinkSlot(slot);
        if (slot > 2)
            m_slots[slot].reset();
    }
    m_numlinks = 0;
    m_deletions = 0;
    m_pending = {};
}

void Links::drawLink(int slot)
{
    Link *l = slotAt(slot);
    // A free slot stays free: only a link with a name is drawn.
    if (slot == 0 || !l || l->tag.isEmpty())
        return;
    // An end whose idea has not arrived yet stays where it was drawn last.
    const int end1 = m_ideas.ideaByTag(linkEnd1(l->tag));
    const int end2 = m_ideas.ideaByTag(linkEnd2(l->tag));
    if (end1 > 0)
        l->line.setP1(m_ideas.ideaCentre(end1));
    if (end2 > 0)
        l->line.setP2(m_ideas.ideaCentre(end2));
    l->endsKnown = end1 > 0 && end2 > 0;
    l->visible = true;
    tell(Change::Link, slot);
}

void Links::hideLink(int slot)
{
    Link *l = slotAt(slot);
    if (slot == 0 || !l)
        return;
    l->visible = false;
    tell(Change::Link, slot);
}

void Links::redrawAllLinks()
{
    for (int slot = 1; slot <= m_numlinks; ++slot)
        drawLink(slot);
}

std::vector<int> Links::linksOf(int idea) const
{
    std::vector<int> found;
    const QString tag = ideaTag(idea);
    if (tag.isEmpty())
        return found;
    for (int slot = 1; slot <= m_numlinks; ++slot) {
        const Link *l = m_slots[slot].get();
        if (l && touches(*l, tag))
            found.push_back(slot);
    }
    return found;
}

void Links::redrawLinksOf(int idea)
{
    for (int slot : linksOf(idea))
        drawLink(slot);
}

void Links::deleteLink(int slot)
{
    Link *l = slotAt(slot);
    if (slot == 0 || !l)
        return;
    m_pending.remove(linkName(l->tag));
    removeLink(slot);
}

void Links::removeLink(int slot)
{
    Link *l = slotAt(slot);
    if (slot == 0 || !l)
        return;
    const QString name = linkName(l->tag);
    l->tag.clear();
    l->visible = false;
    l->arrowState.clear();
    l->owner.clear();
    ++m_deletions;
    if (m_selected == slot)
        forgetSelection();
    Q_EMIT changed(Change::Link, name);
}

void Links::deleteLinksOf(int idea)
{
    for (int slot : linksOf(idea))
        deleteLink(slot);
}

void Links::deleteSelectedLink()
{
    const int slot = m_selected;
    if (slot <= 0)
        return;
    deleteLink(slot);
}

void Links::resetLinkSlot(int slot)
{
    Link *l = slotAt(slot);
    if (!l)
        return;
    if (m_selected == slot)
        forgetSelection();
    const QString name = linkName(l->tag);
    l->visible = false;
    l->tag.clear();
    l->colour = kBlue;
    l->arrowState = defaultArrowState(m_host.settings().ArrowHeadsVisible);
    l->timeStamp.clear();
    Q_EMIT changed(Change::Link, name);
}

void Links::setColour(int slot, Colour colour)
{
    if (Link *l = slotAt(slot); l && slot > 0) {
        l->colour = colour;
        tell(Change::Link, slot);
        noteWritten(slot);
    }
}

void Links::setArrowState(int slot, const QString &state)
{
    if (Link *l = slotAt(slot); l && slot > 0) {
        l->arrowState = state;
        tell(Change::Link, slot);
        noteWritten(slot);
    }
}

int Links::countLinksOf(int idea) const
{
    return static_cast<int>(linksOf(idea).size());
}

bool Links::linked(int ideaA, int ideaB) const
{
    const QString a = ideaTag(ideaA);
    const QString b = ideaTag(ideaB);
    if (a.isEmpty() || b.isEmpty())
        return false;
    for (int slot = 1; slot <= m_numlinks; ++slot) {
        const Link *l = m_slots[slot].get();
        if (!l)
            continue;
        const QString e1 = linkEnd1(l->tag);
        const QString e2 = linkEnd2(l->tag);
        if ((e1 == a && e2 == b) || (e1 == b && e2 == a))
            return true;
    }
    return false;
}

bool Links::mayEditLink(int slot) const
{
    const Link *l = link(slot);
    if (!l || slot <= 0)
        return false;
    const map::Access &state = m_host.access();
    return !state.sharedMode || l->owner.isEmpty() || l->owner == state.userName
           || settings::isTeacherName(state.userName);
}

int Links::distanceToLink(int slot, QPointF point) const
{
    const Link *l = link(slot);
    if (!l)
        return 99;
    const QPointF end1 = l->line.p1();
    const double length = l->line.length();
    const double fromEnd1 = QLineF(end1, point).length();
    if (fromEnd1 > length)
        return 99;
    // The point of the line as far from end 1 as the pointer is, along the
    // line's direction in whole degrees.
    const double degrees = angleDegrees(l->line.y2() - l->line.y1(), l->line.x2() - l->line.x1());
    const double radians = degrees * kPi / 180;
    const QPointF along = end1 + QPointF(fromEnd1 * std::cos(radians), fromEnd1 * std::sin(radians));
    return static_cast<int>(QLineF(along, point).length());
}

int Links::linkAtPoint(QPointF point) const
{
    for (int slot = m_numlinks; slot >= 1; --slot) {
        const Link *l = m_slots[slot].get();
        if (l && l->visible && l->endsKnown && distanceToLink(slot, point) < 7)
            return slot;
    }
    return 0;
}

int Links::ideaNear(QPointF point) const
{
    const double margin = kLinkZoneMargin;
    for (int idea = m_ideas.numideas(); idea >= 1; --idea) {
        const Idea *i = m_ideas.idea(idea);
        if (i && i->visible && i->rect().adjusted(-margin, -margin, margin, margin).contains(point))
            return idea;
    }
    return 0;
}

void Links::selectLink(int slot)
{
    if (!link(slot) || slot == 0)
        return;
    m_selected = slot;
    placeLinkHandles(slot);
    tell(Change::LinkSelection, m_selected);
}

void Links::forgetSelection()
{
    m_selected = 0;
    tell(Change::LinkSelection, m_selected);
}

void Links::clearLinkSelection()
{
    const int slot = m_selected;
    m_selected = 0;
    if (slot > 0)
        drawLink(slot);
    tell(Change::LinkSelection, m_selected);
}

void Links::placeLinkHandles(int slot)
{
    const Link *l = link(slot);
    if (!l || slot == 0)
        return;
    const int ends[2] = {m_ideas.ideaByTag(linkEnd1(l->tag)), m_ideas.ideaByTag(linkEnd2(l->tag))};
    for (int h = 0; h < 2; ++h) {
        const int from = ends[h];
        const int to = ends[1 - h];
        if (from == 0 || to == 0)
            continue;
        // Step out of the idea's box towards the other end, a pixel at a time.
        QPointF p = m_ideas.ideaCentre(from);
        const QLineF way(p, m_ideas.ideaCentre(to));
        const QPointF step = way.length() > 0 ? (way.p2() - way.p1()) / way.length() : QPointF();
        const int most = m_ideas.idea(from)->frame.width();
        for (int taken = 0; taken < most && m_ideas.pointInIdea(p, from); ++taken)
            p += step;
        m_handles[h] = p;
    }
    tell(Change::LinkSelection, m_selected);
}

void Links::dragHandle(int end, QPointF centre)
{
    Link *l = slotAt(m_selected);
    if (!l || m_selected == 0)
        return;
    m_handles[end == 1 ? 0 : 1] = centre;
    l->line = QLineF(m_handles[0], m_handles[1]);
    const QString name = linkName(l->tag);
    const QString otherTag = end == 1 ? linkEnd2(l->tag) : linkEnd1(l->tag);
    const int other = m_ideas.ideaByTag(otherTag);
    QString endTag = end == 1 ? linkEnd1(l->tag) : linkEnd2(l->tag);
    for (int idea = 1; idea <= m_ideas.numideas(); ++idea) {
        // An end never re-ends on the idea at the link's other end.
        if (idea != other && m_ideas.pointInIdea(centre, idea) && !linked(idea, other)
            && !m_ideas.idea(idea)->tag.isEmpty())
            endTag = m_ideas.idea(idea)->tag;
    }
    l->tag = end == 1 ? makeTag(name, endTag, otherTag) : makeTag(name, otherTag, endTag);
    tell(Change::Link, m_selected);
    tell(Change::LinkSelection, m_selected);
}

void Links::finishHandleDrag()
{
    if (m_selected == 0)
        return;
    drawLink(m_selected);
    placeLinkHandles(m_selected);
    noteWritten(m_selected);
}

int Links::nearestIdea(int idea, qint64 bound, Candidates candidates, int besides) const
{
    const bool handOn = candidates == Candidates::VisibleUnlinked;
    const QPoint centre = m_ideas.ideaCentre(idea);
    int found = 0;
    for (int other = 1; other <= m_ideas.numideas(); ++other) {
        const Idea *i = m_ideas.idea(other);
        if (other == idea || other == besides || !i || (handOn && !i->visible))
            continue;
        const qint64 d = squaredDistance(m_ideas.ideaCentre(other), centre);
        if (d < bound && !(handOn && linked(other, idea))) {
            found = other;
            bound = d;
        }
    }
    return found;
}

void Links::autoLinkNewIdea(int idea)
{
    const settings::Settings &s = m_host.settings();
    // Freed slots keep their last place but have no name, so they give no link.
    const int found = nearestIdea(idea, s.FurthestDist2LinkNewNode2SQ, Candidates::Any, 0);
    if (found > 0 && m_ideas.numideas() <= s.stopAutoConnectingAfter)
        addLink(ideaTag(idea), ideaTag(found));
}

void Links::relinkDraggedIdea(int idea)
{
    const settings::Settings &s = m_host.settings();
    if (m_ideas.numideas() > s.stopAutoConnectingAfter)
        return;
    const qint64 bound = s.dontMoveLinkUnlessCloserThanSQ;
    const int count = countLinksOf(idea);
    if (count == 0) {
        const int found = nearestIdea(idea, bound, Candidates::Any, 0);
        if (found > 0)
            addLink(ideaTag(idea), ideaTag(found));
        return;
    }
    if (count != 1)
        return;
    const QString tag = ideaTag(idea);
    for (int slot = 1; slot <= m_numlinks; ++slot) {
        Link *l = m_slots[slot].get();
        if (!l || !touches(*l, tag))
            continue;
        const bool draggedIsEnd1 = linkEnd1(l->tag) == tag;
        const int farEnd = m_ideas.ideaByTag(draggedIsEnd1 ? linkEnd2(l->tag) : linkEnd1(l->tag));
        const int target = nearestIdea(idea, bound, Candidates::VisibleUnlinked, farEnd);
        if (target == 0)
            continue;
        // The far end moves to the closer idea; the dragged idea keeps its
        // end and the link its name.
        const QString name = linkName(l->tag);
        l->tag = draggedIsEnd1 ? makeTag(name, tag, ideaTag(target)) : makeTag(name, ideaTag(target), tag);
        drawLink(slot);
        noteWritten(slot);
    }
}

bool Links::toggleArrowhead()
{
    if (!arrowheadsSelectable(m_host.settings().ArrowHeadsVisible) || m_selected == 0)
        return false;
    Link *l = slotAt(m_selected);
    if (!l)
        return false;
    int next = static_cast<int>(common::numberAtStart(l->arrowState)) + 1;
    if (next == 3)
        next = 0;
    l->arrowState = QString::number(next);
    drawLink(m_selected);
    noteWritten(m_selected);
    return true;
}

void Links::tell(Change change, int slot)
{
    const Link *l = link(slot);
    Q_EMIT changed(change, l && slot > 0 ? linkName(l->tag) : QString());
}

bool Links::linked(const QString &ideaA, const QString &ideaB) const
{
    return linked(m_ideas.ideaByTag(ideaA), m_ideas.ideaByTag(ideaB));
}

QString Links::nameAt(QPointF point) const
{
    const Link *l = link(linkAtPoint(point));
    return l ? linkName(l->tag) : QString();
}

QString Links::selectedName() const
{
    const Link *l = link(m_selected);
    return l && m_selected > 0 ? linkName(l->tag) : QString();
}

QString Links::tagNear(QPointF point) const
{
    const Idea *i = m_ideas.idea(ideaNear(point));
    return i ? i->tag : QString();
}

void Links::noteWritten(int slot)
{
    if (const Link *l = link(slot); l && slot > 0)
        m_pending.write(linkName(l->tag));
}

} // namespace map
