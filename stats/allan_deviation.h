// The overlapping Allan deviation of a series of fractional frequencies, one
// per pass, some of which may be missing (flagged passes): an average over
// m passes is used only where all m are present.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace stats {

struct AllanPoint {
    std::size_t factor = 0;  // m: passes per average
    std::size_t pairs = 0;   // differences of adjacent averages the estimate rests on
    double deviation = 0.0;  // fractional, like the series
    double lowest = 0.0;     // its 95 % confidence interval, taking the noise as white frequency noise
                             // (chi-squared on the equivalent degrees of freedom)
    double highest = 0.0;
};

// `values[i]` is pass i's fractional frequency, or nothing when it is left
// out. One point for m = 1, 2, 4, 8, ... as long as at least two pairs of
// adjacent averages exist: a single pair is one difference, no deviation.
// The point of m passes per average from `pairs` differences of adjacent
// averages whose squares add up to `squares`: the deviation and its 95 %
// interval. Nothing under two pairs. For a caller that keeps the sums as
// the series grows.
std::optional<AllanPoint> allanPoint(std::size_t m, std::size_t pairs, double squares);

std::vector<AllanPoint> overlappingAllanDeviation(const std::vector<std::optional<double>>& values);

// The value below which a chi-squared variable of `freedom` degrees of
// freedom (any positive number, not only whole ones) lies with
// `probability` (0 < p < 1), exactly to double precision (Boost.Math).
double chiSquaredQuantile(double freedom, double probability);

}  // namespace stats
