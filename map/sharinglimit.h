#pragma once

#include <QString>

namespace map {

class Host;

// What a pupil owns in a shared map, each within the same per-pupil limit.
enum class Owned { Ideas, Lines };

// The red notice for a pupil who reached the limit of `what`.
QString sharingLimitText(Owned what, int limit);

// The notice when the pupil, sharing a map, already owns `owned` of `what`
// and may make no more; empty when another may be made (always outside a
// shared map).
QString sharingLimitNotice(const Host &host, Owned what, int owned);

} // namespace map
