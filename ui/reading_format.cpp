/*
 * Formats one reading into a blank-padded line, testing for non-finite values first and then the
 * bands from the lowest up, so each branch checks only its upper limit.
 */
#include "ui/reading_format.h"

#include <cmath>
#include <cstdio>

namespace ui {

void formatReading(float f, char* out, std::size_t size)
{
    const double value = f;
    // NaN fails every < test below, so without this check it would reach the megahertz branch.
    if (!std::isfinite(value)) {
        // The correction or the offset overflowed a float: no digits to show.
        std::snprintf(out, size, "Frequency: overflow MHz             ");
    } else if (value < TWO_DECIMALS_FROM) {
        std::snprintf(out, size, "Frequency: %.3f Hz              ", value);
    } else if (value < ONE_DECIMAL_FROM) {
        std::snprintf(out, size, "Frequency: %.2f Hz              ", value);
    } else if (value < MEGAHERTZ_FROM) {
        std::snprintf(out, size, "Frequency: %.1f Hz              ", value);
    } else {
        // 1234567 Hz becomes 1.234567 MHz; from 16 MHz neighbouring floats lie about 0.000002
        // apart, so the sixth decimal moves in steps.
        const float megahertz = static_cast<float>(value / MEGAHERTZ_FROM);
        std::snprintf(out, size, "Frequency: %.6f MHz             ", static_cast<double>(megahertz));
    }
}

}  // namespace ui
