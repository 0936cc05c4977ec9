#include "edit/maprules.h"

#include "map/access.h"
#include "map/host.h"
#include "map/ideas.h"
#include "map/links.h"
#include "settings/settings.h"
#include "settings/teacherpassword.h"

#include <algorithm>

namespace edit {
namespace {

qint64 squaredDistance(QPoint a, QPoint b)
{
    const qint64 dx = a.x() - b.x();
    const qint64 dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// Any idea slot (freed ones too), or only visible ideas not yet linked to
// the given one.
enum class Candidates { Any, VisibleUnlinked };

// The nearest idea to the given one, strictly closer than the bound; the
// lowest slot wins a tie.
int nearestIdea(const map::Ideas &ideas, const map::Links *links, int idea, qint64 bound, Candidates candidates,
                int besides)
{
    const bool handOn = candidates == Candidates::VisibleUnlinked;
    const QPoint centre = ideas.ideaCentre(idea);
    const QString tag = ideas.idea(idea)->tag;
    int found = 0;
    for (int other = 1; other <= ideas.numideas(); ++other) {
        const map::Idea *i = ideas.idea(other);
        if (other == idea || other == besides || !i || (handOn && !i->visible))
            continue;
        const qint64 d = squaredDistance(ideas.ideaCentre(other), centre);
        if (d < bound && !(handOn && links->linked(i->tag, tag))) {
            found = other;
            bound = d;
        }
    }
    return found;
}

QString tagOf(const map::Ideas &ideas, int slot)
{
    const map::Idea *i = ideas.idea(slot);
    return i && slot > 0 ? i->tag : QString();
}

} // namespace

bool mayChange(const map::Access &access, const QString &owner)
{
    return !access.sharedMode || owner.isEmpty() || owner == access.userName
           || settings::isTeacherName(access.userName);
}

QString sharingLimitText(bool ideas, int limit)
{
    return QStringLiteral("You are only allowed to make %1 %2 each when you are sharing a concept map.")
        .arg(limit)
        .arg(ideas ? QStringLiteral("ideas") : QStringLiteral("lines"));
}

namespace {

// The notice for a new idea or link when the pupil already owns `owned` of
// that kind, or the table (of `slots`, `used` up to the highest) has no free
// slot left within the map's own limit.
QString refusal(const map::Host &host, bool ideas, int owned, bool freeSlot, int used, int slots)
{
    const settings::Settings &s = host.settings();
    if (host.access().sharedMode && owned >= s.MaxCommentsPerCollaboratee)
        return sharingLimitText(ideas, s.MaxCommentsPerCollaboratee);
    // A table has 256 entries, so at most 255 whatever the settings.
    const int limit = std::min<int>(s.maxNumIdeas, slots - 1);
    if (!freeSlot && used >= limit)
        return QStringLiteral("You are only allowed to make %1 %2 per concept map.")
            .arg(limit)
            .arg(ideas ? QStringLiteral("ideas") : QStringLiteral("links"));
    return {};
}

} // namespace

QString newIdeaRefusal(const map::Host &host, const map::Ideas &ideas)
{
    int mine = 0;
    for (int slot = 1; slot <= ideas.numideas(); ++slot) {
        const map::Idea *i = ideas.idea(slot);
        mine += i && i->frame.owner == host.access().userName ? 1 : 0;
    }
    return refusal(host, true, mine, ideas.freeSlot() != 0, ideas.numideas(), map::Ideas::kSlots);
}

QString newLinkRefusal(const map::Host &host, const map::Links &links)
{
    int mine = 0;
    for (int slot = 1; slot <= links.numlinks(); ++slot) {
        const map::Link *l = links.link(slot);
        mine += l && l->owner == host.access().userName ? 1 : 0;
    }
    return refusal(host, false, mine, links.freeSlot() != 0, links.numlinks(), map::Links::kSlots);
}

QString autoLinkTarget(const map::Host &host, const map::Ideas &ideas, const QString &tag)
{
    const settings::Settings &s = host.settings();
    const int idea = ideas.ideaByTag(tag);
    if (idea == 0 || ideas.numideas() > s.stopAutoConnectingAfter)
        return {};
    // Freed slots keep their last place but have no name, so they give no link.
    return tagOf(ideas, nearestIdea(ideas, nullptr, idea, s.FurthestDist2LinkNewNode2SQ, Candidates::Any, 0));
}

Relink relinkTarget(const map::Host &host, const map::Ideas &ideas, const map::Links &links, const QString &tag)
{
    const settings::Settings &s = host.settings();
    const int idea = ideas.ideaByTag(tag);
    if (idea == 0 || ideas.numideas() > s.stopAutoConnectingAfter)
        return {};
    const qint64 bound = s.dontMoveLinkUnlessCloserThanSQ;
    const std::vector<int> own = links.linksOf(tag);
    if (own.empty())
        return {tagOf(ideas, nearestIdea(ideas, &links, idea, bound, Candidates::Any, 0)), {}, {}};
    if (own.size() != 1)
        return {};
    const map::Link &link = *links.link(own.front());
    const int farEnd = ideas.ideaByTag(link.end1 == tag ? link.end2 : link.end1);
    const int target = nearestIdea(ideas, &links, idea, bound, Candidates::VisibleUnlinked, farEnd);
    if (target == 0)
        return {};
    return {{}, link.name, tagOf(ideas, target)};
}

} // namespace edit
