/*
 * Builds the red notice for a pupil in a shared map who owns as many ideas or lines as the
 * settings' per-pupil limit allows.
 */
#include "map/sharinglimit.h"

#include "map/access.h"
#include "map/host.h"
#include "settings/settings.h"

namespace map {

QString sharingLimitText(Owned what, int limit)
{
    return QStringLiteral("You are only allowed to make %1 %2 each when you are sharing a concept map.")
        .arg(limit)
        .arg(what == Owned::Ideas ? QStringLiteral("ideas") : QStringLiteral("lines"));
}

QString sharingLimitNotice(const Host &host, Owned what, int owned)
{
    const int limit = host.settings().MaxCommentsPerCollaboratee;
    // For example, with a limit of 5, owning 4 gives an empty notice and owning 5 gives the text
    // with "5 ideas".
    if (!host.access().sharedMode || owned < limit)
        return {};
    return sharingLimitText(what, limit);
}

} // namespace map
