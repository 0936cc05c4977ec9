#pragma once

#include <QString>
#include <QStringList>

namespace common {

// Splits text into items the way our comma-separated text files are read:
// items are separated by commas or line ends, blanks before an item are
// skipped, and an item may be enclosed in double quotes, in which case it may
// hold commas and line ends and anything between its closing quote and the
// next separator is ignored. An unquoted item loses its trailing blanks.
// Blank lines hold no item. Reading stops after maxItems items.
QStringList readSequentialItems(const QString &text, qsizetype maxItems = -1);

} // namespace common
