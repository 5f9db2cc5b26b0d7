// The overlapping Allan deviation of a run kept as its passes come: prefix
// sums of the readings and of the passes present, and per factor m = 1, 2,
// 4, ... the sum of squared differences of adjacent averages so far. A new
// pass adds the one new pair of each factor: O(log n) work. The figures are
// those of overlappingAllanDeviation over the same passes.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "stats/allan_deviation.h"

namespace stats {

class IncrementalAllan {
public:
    // The next pass: its reading in hertz, or nothing for one left out.
    void add(std::optional<double> hz);
    // The points so far, as fractions of `fractionOf` hertz.
    std::vector<AllanPoint> points(double fractionOf) const;
    std::size_t passes() const { return present_.size() - 1; }

private:
    struct Factor {
        double squares = 0.0;  // hertz squared
        std::size_t pairs = 0;
    };

    bool whole(std::size_t from, std::size_t m) const { return present_[from + m] - present_[from] == m; }
    double mean(std::size_t from, std::size_t m) const { return (sum_[from + m] - sum_[from]) / static_cast<double>(m); }

    std::optional<double> base_;  // the first reading: sums about it, so that equal readings differ by exactly 0
    // Deques: growing never copies what is there, so no single pass pays
    // for moving a million sums.
    std::deque<double> sum_{0.0};
    std::deque<std::size_t> present_{0};
    std::vector<Factor> factors_;  // by log2 m
};

}  // namespace stats
