#include "stats/allan_deviation.h"

#include <algorithm>
#include <cmath>

namespace stats {

namespace {

// Prefix sums of the values and of how many are present, so that the mean
// of any window and whether it is whole take two subtractions each. The sums
// are taken about the first value present (the deviation does not depend on
// it), so that equal values give differences of exactly 0.
struct Prefix {
    std::vector<double> sum{0.0};
    std::vector<std::size_t> present{0};

    explicit Prefix(const std::vector<std::optional<double>>& values)
    {
        const auto first = std::find_if(values.begin(), values.end(), [](const auto& value) { return value.has_value(); });
        const double base = first != values.end() ? **first : 0.0;
        for (const std::optional<double>& value : values) {
            sum.push_back(sum.back() + (value ? *value - base : 0.0));
            present.push_back(present.back() + (value ? 1 : 0));
        }
    }

    bool whole(std::size_t from, std::size_t m) const { return present[from + m] - present[from] == m; }
    double mean(std::size_t from, std::size_t m) const { return (sum[from + m] - sum[from]) / static_cast<double>(m); }
};

std::optional<AllanPoint> pointAt(const Prefix& prefix, std::size_t count, std::size_t m)
{
    double squares = 0.0;
    std::size_t pairs = 0;
    for (std::size_t j = 0; j + 2 * m <= count; ++j) {
        if (!prefix.whole(j, m) || !prefix.whole(j + m, m)) continue;
        const double difference = prefix.mean(j + m, m) - prefix.mean(j, m);
        squares += difference * difference;
        ++pairs;
    }
    if (pairs == 0) return std::nullopt;
    return AllanPoint{m, pairs, std::sqrt(squares / (2.0 * static_cast<double>(pairs)))};
}

}  // namespace

std::vector<AllanPoint> overlappingAllanDeviation(const std::vector<std::optional<double>>& values)
{
    const Prefix prefix(values);
    std::vector<AllanPoint> points;
    for (std::size_t m = 1; 2 * m <= values.size(); m *= 2) {
        if (auto point = pointAt(prefix, values.size(), m)) points.push_back(*point);
    }
    return points;
}

}  // namespace stats
