#pragma once

#include <QString>

namespace common {

// Collapses doubled separators, keeping a leading pair (a network path).
QString normalisePath(const QString &path);

// folder + separator + name, with doubled separators collapsed, so that a
// folder that already ends in a separator gives one separator.
QString joinPath(const QString &folder, const QString &name);

// A name that stands for one file or folder inside a folder and can lead
// nowhere else: not empty, not "." or "..", no separator of either kind and
// no control character.
bool isBareFileName(const QString &name);

// Drops one double quote at the start and then one at the end.
QString stripQuotes(const QString &text);

// The folder that holds the program's settings, language file, error log
// and data: MINDLOOM_HOME when set, otherwise the folder of the executable.
QString programFolder();

} // namespace common
