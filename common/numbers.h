#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace common {

// The number at the start of a text, as teachers type it and as our files
// hold it: leading blanks are skipped, "&H" introduces hexadecimal digits,
// and text that does not begin with a number gives 0.
double numberAtStart(QStringView text);

// Rounds to the nearest whole number, halves to the even one (2.5 -> 2).
double roundHalfEven(double value);

// The number at the start of the text, rounded half to even, when it fits
// the type; nothing when it does not.
std::optional<qint16> wholeNumber16(QStringView text);
std::optional<qint32> wholeNumber32(QStringView text);

// "True" or "False" in any letter case, or a whole text that is a number
// (0 is False, anything else True); nothing for any other text.
std::optional<bool> booleanFromText(QStringView text);

// A Boolean as our files hold it: "True" or "False".
QString booleanText(bool value);

// A single-precision number as our files hold it: its shortest form with at
// most 7 significant digits (0.4166667, 92.5, 93).
QString formatSingle(float value);

} // namespace common
