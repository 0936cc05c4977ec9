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
// and data: MINDLOOM_HOME when set, otherwise programFolderFor() the folder
// of the executable.
QString programFolder();

// An installed copy keeps its programs in <prefix>/bin and
// <prefix>/lib/mindloom and its read-only data in <prefix>/share/mindloom.
// For a program in either of the first two whose tree has the third, that
// data folder; empty for any other folder (a build folder, a portable copy).
// Found relative to the program, so an unpacked package runs from anywhere.
QString installedDataFolder(const QString &executableFolder);

// True when the program folder is the read-only data folder of the installed
// copy this program belongs to: nothing is written there, not even by root.
bool isInstalledCopy(const QString &programFolder);

// The data folder of an installed copy, otherwise the executable's own.
QString programFolderFor(const QString &executableFolder);

// Where the programs that mindloom starts or loads (clipdeck, mapfold, the
// media module) lie: <prefix>/lib/mindloom for an installed copy, otherwise
// beside the executable, as in the build folder.
QString helperProgramsFolder(const QString &executableFolder);
QString helperProgramsFolder();

} // namespace common
