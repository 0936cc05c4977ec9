/*
 * Deletes an idea's file, taking a file that is already absent as success.
 */
#include "map/host.h"

#include <QFile>

namespace map {

bool Host::discardIdeaFile(const QString &path)
{
    QFile file(path);
    // False only when the file exists and could not be removed.
    return !file.exists() || file.remove();
}

} // namespace map
