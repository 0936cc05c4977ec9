#pragma once

#include <QString>

namespace common {

// Picture paths are stored as tokens so that a map keeps working when the
// program or its folder moves: "CLIP" and the rest of a path in the clipart
// folder, "WORK" and the rest of a path in the working folder, anything else
// as it is. Stored tokens may use either separator (maps made on Windows).
// A path that leaves its folder again through ".." is no token; a token
// that would is read as no path at all (empty).
QString toPathToken(const QString &path, const QString &clipartFolder, const QString &workingFolder);
QString fromPathToken(const QString &token, const QString &clipartFolder, const QString &workingFolder);

// A double quote becomes an apostrophe, so that a text never ends a quoted
// value early.
QString quotesToApostrophes(QString text);

} // namespace common
