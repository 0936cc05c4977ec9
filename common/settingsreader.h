#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace common {

// The value of a key in a settings file of "key=value" lines: a line matches
// when it begins with the key (letter case included); its value is what
// follows the key and the one character after it, unchanged. The last
// matching line wins; no match or an empty value gives the default.
QString readSetting(const QStringList &lines, QStringView key, const QString &defaultValue);

// As above, reading the file at path; a missing or unreadable file gives
// the default.
QString readSetting(const QString &path, QStringView key, const QString &defaultValue);

} // namespace common
