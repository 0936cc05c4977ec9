#pragma once

#include <QString>

namespace common {

// The text after the last blank, not counting a blank in the last place (so
// "big red " gives "red "); the whole text when it has no blank.
QString lastWord(const QString &text);

// The text up to, not including, the blank that would start word n + 1.
QString firstWords(const QString &text, int n);

// The name after the last folder separator (either kind, so that paths from
// Windows maps work); the whole path when there is none.
QString fileNamePart(const QString &path);

// fileNamePart without its extension: cut before the last full stop.
QString baseName(const QString &path);

} // namespace common
