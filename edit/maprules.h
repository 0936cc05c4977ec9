#pragma once

#include <QString>

namespace map {
class Host;
class Ideas;
class Links;
struct Access;
} // namespace map

namespace edit {

// The rules that decide what a pupil's edit may do, for the map document
// alone to apply.

// The owner rule: in a shared map each pupil changes only the ideas and
// links they made (the teacher any, and nobody's are open to all); outside
// one, everybody may change everything.
bool mayChange(const map::Access &access, const QString &owner);

// The red notice when the pupil may make no more ideas (or links): the
// sharing limit of a pupil in a shared map, or the map's own limit when no
// slot is free; empty when another may be made.
QString newIdeaRefusal(const map::Host &host, const map::Ideas &ideas);
QString newLinkRefusal(const map::Host &host, const map::Links &links);
// "You are only allowed to make N ideas (lines) each when you are sharing a
// concept map."
QString sharingLimitText(bool ideas, int limit);

// Automatic linking. A new idea links to the nearest idea (freed slots
// included, which have no name and so give no link) strictly closer than
// FurthestDist2LinkNewNode2SQ, while the map has no more ideas than
// stopAutoConnectingAfter; the tag of that idea, or empty.
QString autoLinkTarget(const map::Host &host, const map::Ideas &ideas, const QString &tag);

// An idea dragged: with no link it links to the nearest idea closer than
// dontMoveLinkUnlessCloserThanSQ (the tag in `linkTo`); with exactly one
// link, that link's far end moves to the nearest visible idea closer than
// that which is not linked to it yet (the link's name in `link`, the new
// far end in `farEnd`). Nothing while the map has more ideas than
// stopAutoConnectingAfter.
struct Relink {
    QString linkTo;
    QString link;
    QString farEnd;
};
Relink relinkTarget(const map::Host &host, const map::Ideas &ideas, const map::Links &links, const QString &tag);

} // namespace edit
