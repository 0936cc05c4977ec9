/*
 * Reads numbers from text: decimal with an optional sign, point and an e or d exponent, or
 * hexadecimal after &H. It rounds them half to even into 16- or 32-bit whole numbers, and reads
 * booleans as True, False or any number. Text with no number reads as 0.
 */
#include "common/numbers.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace common {
namespace {

struct ParsedNumber {
    double value = 0;
    qsizetype end = 0; // index just past the number; 0 when there was none
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Starts exactly at i and skips no blanks; value and end are both 0 when no digits are there.
ParsedNumber parseNumber(QStringView text, qsizetype i)
{
    const qsizetype n = text.size();
    if (i + 1 < n && text[i] == u'&' && (text[i + 1] == u'H' || text[i + 1] == u'h')) {
        qsizetype j = i + 2;
        double value = 0;
        // Unsigned and unlimited: "&HFF" gives 255, and a long run grows past every whole-number
        // range.
        while (j < n && hexDigit(text[j]) >= 0)
            value = value * 16 + hexDigit(text[j++]);
        return {value, j > i + 2 ? j : 0};
    }

    qsizetype j = i;
    if (j < n && (text[j] == u'+' || text[j] == u'-'))
        ++j;
    const qsizetype mantissaStart = j;
    while (j < n && isDigit(text[j]))
        ++j;
    // "5." and ".5" are numbers, but a lone sign or point is not.
    bool hasDigits = j > mantissaStart;
    if (j < n && text[j] == u'.') {
        const qsizetype fractionStart = ++j;
        while (j < n && isDigit(text[j]))
            ++j;
        hasDigits = hasDigits || j > fractionStart;
    }
    if (!hasDigits)
        return {};
    if (j < n && (text[j] == u'e' || text[j] == u'E' || text[j] == u'd' || text[j] == u'D')) {
        qsizetype k = j + 1;
        if (k < n && (text[k] == u'+' || text[k] == u'-'))
            ++k;
        const qsizetype exponentStart = k;
        while (k < n && isDigit(text[k]))
            ++k;
        // An exponent letter with no digits is left out: "3e" reads as 3.
        if (k > exponentStart)
            j = k;
    }

    // Every character here is an ASCII digit, sign, point or exponent letter.
    std::string number;
    number.reserve(std::size_t(j - i));
    for (qsizetype k = i; k < j; ++k) {
        const char c = char(text[k].unicode());
        number += c == 'd' || c == 'D' ? 'e' : c;
    }
    const bool negative = number.front() == '-';
    // from_chars refuses a leading plus, so either sign is taken off and the value negated
    // afterwards.
    const char *first = number.data() + (negative || number.front() == '+' ? 1 : 0);
    const char *last = number.data() + number.size();
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last)
        return {negative ? -value : value, j};
    // Only an exponent beyond a double's range gets here: a huge number is
    // out of every field's range, a tiny one is as good as 0.
    const std::size_t e = number.find_first_of("eE");
    // "1e-999" gives 0, "1e999" gives HUGE_VAL, and "-1e999" gives minus HUGE_VAL.
    if (e != std::string::npos && number.find('-', e) != std::string::npos)
        return {0, j};
    return {negative ? -HUGE_VAL : HUGE_VAL, j};
}

template <typename T>
std::optional<T> wholeNumber(QStringView text)
{
    const double value = roundHalfEven(numberAtStart(text));
    // Infinity stays infinite through rounding and fails this test, as does "40000" for 16 bits.
    if (!(value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(value);
}

} // namespace

double numberAtStart(QStringView text)
{
    qsizetype i = 0;
    // Only spaces and tabs are skipped: "abc" gives 0.
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return parseNumber(text, i).value;
}

// 2.5 gives 2 and 3.5 gives 4; -2.5 has floor -3, which is odd, so it gives -2.
double roundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5)
        return lower + 1;
    if (fraction < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString formatSingle(float value)
{
    // 0.1f prints as 0.1, not as its longer double expansion.
    return QString::number(double(value), 'g', 7);
}

std::optional<qint16> wholeNumber16(QStringView text)
{
    return wholeNumber<qint16>(text);
}

std::optional<qint32> wholeNumber32(QStringView text)
{
    return wholeNumber<qint32>(text);
}

std::optional<bool> booleanFromText(QStringView text)
{
    // Otherwise the whole trimmed text must be one number: "1x" gives nothing, "&H1" true, "0.0"
    // false.
    const QStringView trimmed = text.trimmed();
    if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    const ParsedNumber number = parseNumber(trimmed, 0);
    if (number.end == 0 || number.end != trimmed.size())
        return std::nullopt;
    return number.value != 0;
}

} // namespace common
