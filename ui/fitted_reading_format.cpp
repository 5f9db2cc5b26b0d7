#include "ui/fitted_reading_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ui/reading_format.h"

namespace ui {

namespace {

constexpr int FINEST_HZ_DECIMALS = 3;  // 1 mHz
constexpr const char PLUS_MINUS = '\xF1';  // code page 437
constexpr const char* TRAILING_BLANKS = "   ";

// The classic format's decimals of hertz: three, two, one, then whole hertz in megahertz.
int classicHzDecimals(double hz)
{
    if (hz < TWO_DECIMALS_FROM) return 3;
    if (hz < ONE_DECIMAL_FROM) return 2;
    if (hz < MEGAHERTZ_FROM) return 1;
    return 0;
}

// Decimals of hertz down to the decade at or just below the uncertainty.
int supportedHzDecimals(double hz, double uncertaintyHz)
{
    const int decade = static_cast<int>(std::floor(std::log10(uncertaintyHz)));
    return std::clamp(-decade, classicHzDecimals(hz), FINEST_HZ_DECIMALS);
}

// The uncertainty in ppm with two significant digits.
void formatPpm(double ppm, char* out, std::size_t size)
{
    const int decimals = std::clamp(1 - static_cast<int>(std::floor(std::log10(ppm))), 0, 9);
    std::snprintf(out, size, "  %c%.*f ppm", PLUS_MINUS, decimals, ppm);
}

// The reading with `hzDecimals` decimals of hertz, then `tail`; false when it does not fit.
bool formatWith(double hz, int hzDecimals, const char* tail, char* out, std::size_t size)
{
    const bool mega = hz >= MEGAHERTZ_FROM;
    const double value = mega ? hz / MEGAHERTZ_FROM : hz;
    const int decimals = mega ? hzDecimals + 6 : hzDecimals;
    const int n = std::snprintf(out, size, "Frequency: %.*f %s%s", decimals, value, mega ? "MHz" : "Hz", tail);
    return n >= 0 && static_cast<std::size_t>(n) < size;
}

}  // namespace

void formatFittedReading(double hz, double uncertaintyHz, char* out, std::size_t size)
{
    if (!(uncertaintyHz > 0) || !std::isfinite(uncertaintyHz) || !(hz > 0) || !std::isfinite(hz)) {
        formatReading(static_cast<float>(hz), out, size);
        return;
    }
    char ppm[32];
    formatPpm(uncertaintyHz / hz * 1e6, ppm, sizeof ppm);
    char tail[48];
    std::snprintf(tail, sizeof tail, "%s%s", ppm, TRAILING_BLANKS);
    const int classic = classicHzDecimals(hz);
    const int supported = supportedHzDecimals(hz, uncertaintyHz);
    if (formatWith(hz, supported, tail, out, size)) return;
    for (int decimals = supported; decimals >= classic; --decimals)
        if (formatWith(hz, decimals, TRAILING_BLANKS, out, size)) return;
    formatWith(hz, classic, TRAILING_BLANKS, out, size);  // cut at the size, as the classic reading is
}

}  // namespace ui
