#include "measure/line_fit.h"

namespace measure {

std::optional<long double> fittedTicksPerPeriod(const LineFit& polls, std::uint32_t periods, std::uint32_t stopTicks)
{
    if (polls.points < MIN_FIT_POINTS || periods == 0) return std::nullopt;
    // k times the centred sums, exact: k S(nt) = k sum(nt) - sum(n) sum(t).
    const auto k = static_cast<__int128>(polls.points);
    const __int128 scaledCovariance = k * static_cast<__int128>(polls.sumProducts) -
                                      static_cast<__int128>(polls.sumPeriods) * static_cast<__int128>(polls.sumTicks);
    const __int128 scaledVariance = k * static_cast<__int128>(polls.sumPeriodsSquared) -
                                    static_cast<__int128>(polls.sumPeriods) * static_cast<__int128>(polls.sumPeriods);
    // The two edges, centred on their mean: S(nn) = N^2 / 2, S(nt) = N (T + 1) / 2.
    const long double n = periods;
    const long double covariance =
        static_cast<long double>(scaledCovariance) / polls.points + n * (stopTicks + 1.0L) / 2;
    const long double variance = static_cast<long double>(scaledVariance) / polls.points + n * n / 2;
    if (!(variance > 0) || !(covariance > 0)) return std::nullopt;
    return covariance / variance;
}

}  // namespace measure
