// The number at the start of a text, which every reader of ours uses for
// numbers, colours and Booleans. It is never NaN, stops where a value ends
// (a comma after it changes nothing), whole numbers come only within their
// type, and a single-precision number written our way reads back within
// its 7 digits.

#include "fuzz/fuzzcheck.h"

#include "common/numbers.h"
#include "common/textfile.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

template <typename T>
void checkWhole(const std::optional<T> &whole, double rounded)
{
    const bool fits = rounded >= std::numeric_limits<T>::min() && rounded <= std::numeric_limits<T>::max();
    FUZZ_CHECK(whole.has_value() == fits, "a whole number exactly when it fits");
    if (whole)
        FUZZ_CHECK(double(*whole) == rounded, "the whole number is the rounded one");
}

void checkSingle(float value)
{
    if (!std::isfinite(value))
        return;
    const QString text = common::formatSingle(value);
    const double back = common::numberAtStart(text);
    FUZZ_CHECK(std::fabs(back - double(value)) <= 5e-7 * std::fabs(double(value)) + 1e-45,
               "a single written and read back");
    FUZZ_CHECK(common::booleanFromText(text).has_value(), "a written number is a number to its end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = common::decodeText(fuzz::bytes(data, size));
    const double value = common::numberAtStart(text);
    FUZZ_CHECK(!std::isnan(value), "never NaN");
    FUZZ_CHECK(common::numberAtStart(text + u',') == value, "a comma after the text changes nothing");
    FUZZ_CHECK(common::numberAtStart(u' ' + text) == value, "leading blanks are skipped");

    const double rounded = common::roundHalfEven(value);
    if (std::isfinite(value)) {
        const double off = std::fabs(rounded - value);
        FUZZ_CHECK(rounded == std::floor(rounded) && off <= 0.5, "rounded to a nearest whole number");
        if (off == 0.5)
            FUZZ_CHECK(std::fmod(rounded, 2.0) == 0, "halves go to the even number");
    }
    checkWhole(common::wholeNumber16(text), rounded);
    checkWhole(common::wholeNumber32(text), rounded);

    const QStringView trimmed = QStringView(text).trimmed();
    const bool word = trimmed.compare(u"True", Qt::CaseInsensitive) == 0
                      || trimmed.compare(u"False", Qt::CaseInsensitive) == 0;
    if (const std::optional<bool> flag = common::booleanFromText(text); flag && !word)
        FUZZ_CHECK(*flag == (common::numberAtStart(trimmed) != 0), "a number read as a Boolean");

    float single = 0;
    if (size >= sizeof single) {
        std::memcpy(&single, data, sizeof single);
        checkSingle(single);
    }
    if (std::fabs(value) <= std::numeric_limits<float>::max())
        checkSingle(static_cast<float>(value));
    return 0;
}
