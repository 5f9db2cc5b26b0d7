#include "measure/line_fit.h"

namespace measure {

namespace {

using platform::u128;

// k times a centred sum, exact: k S(xy) = k sum(xy) - sum(x) sum(y), which
// may be negative; as a long double.
long double scaledCentredSum(std::uint32_t k, u128 sumOfProducts, std::uint64_t sumX, std::uint64_t sumY)
{
    const u128 whole = static_cast<u128>(k) * sumOfProducts;
    const u128 means = static_cast<u128>(sumX) * sumY;
    return whole >= means ? static_cast<long double>(whole - means) : -static_cast<long double>(means - whole);
}

}  // namespace

std::optional<long double> fittedTicksPerPeriod(const LineFit& polls, std::uint32_t periods, std::uint32_t stopTicks)
{
    if (polls.points < MIN_FIT_POINTS || periods == 0) return std::nullopt;
    const long double scaledCovariance =
        scaledCentredSum(polls.points, polls.sumProducts, polls.sumPeriods, polls.sumTicks);
    const long double scaledVariance =
        scaledCentredSum(polls.points, polls.sumPeriodsSquared, polls.sumPeriods, polls.sumPeriods);
    // The two edges, centred on their mean: S(nn) = N^2 / 2, S(nt) = N (T + 1) / 2.
    const long double n = periods;
    const long double covariance =
        scaledCovariance / polls.points + n * (stopTicks + 1.0L) / 2;
    const long double variance = scaledVariance / polls.points + n * n / 2;
    if (!(variance > 0) || !(covariance > 0)) return std::nullopt;
    return covariance / variance;
}

}  // namespace measure
