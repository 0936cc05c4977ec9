#pragma once

#include <QString>

namespace settings {

// The settings file that every copy on this computer shares when the
// program folder cannot hold one (an installed copy): written by the
// school's IT, or by the teacher's options when mindloom runs with the right
// to. /etc/mindloom/mindloom.ini; MINDLOOM_SYSCONFDIR names another folder
// for it.
QString systemSettingsFilePath();

// The settings file a copy reads and writes: the one beside the program
// when it is there (a portable copy, a build folder), else the system's
// when that is there; with neither, beside the program unless the folder is
// an installed copy's or cannot take a file, and then the system's.
QString findSettingsFile(const QString &programFolder, bool installedCopy);

// True when the settings file at path could be written now: the file, or
// the nearest folder above it that exists, takes a write. Nothing is made
// or changed.
bool canWriteSettingsFile(const QString &path);

} // namespace settings
