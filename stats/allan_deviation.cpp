#include "stats/allan_deviation.h"

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/chi_squared.hpp>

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

constexpr std::size_t MIN_PAIRS = 2;
constexpr double LOWER_TAIL = 0.025;  // the 95 % interval's tails
constexpr double UPPER_TAIL = 0.975;
// A floor that two pairs or more never reach (their figure tends to 1 from
// above as m grows), kept so that the quantiles never see zero freedom.
constexpr double MIN_FREEDOM = 0.5;

// The equivalent degrees of freedom of an overlapping Allan variance of a
// record of `phasePoints` phase points (one more than the readings it
// spans) averaged by m, for white frequency noise (the counter's own noise),
// as NIST SP 1065 gives it:
// (3 (N - 1) / (2 m) - 2 (N - 2) / N) 4 m^2 / (4 m^2 + 5).
double degreesOfFreedom(std::size_t phasePoints, std::size_t m)
{
    const double points = static_cast<double>(phasePoints), factor = static_cast<double>(m);
    const double freedom =
        (3 * (points - 1) / (2 * factor) - 2 * (points - 2) / points) * 4 * factor * factor / (4 * factor * factor + 5);
    return std::max(MIN_FREEDOM, freedom);
}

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
    return allanPoint(m, pairs, squares);
}

}  // namespace

std::optional<AllanPoint> allanPoint(std::size_t m, std::size_t pairs, double squares)
{
    if (pairs < MIN_PAIRS) return std::nullopt;
    const double deviation = std::sqrt(squares / (2.0 * static_cast<double>(pairs)));
    // The pairs span pairs + 2m - 1 readings, whose phase record has one point more.
    const double freedom = degreesOfFreedom(pairs + 2 * m, m);
    return AllanPoint{m, pairs, deviation, deviation * std::sqrt(freedom / chiSquaredQuantile(freedom, UPPER_TAIL)),
                      deviation * std::sqrt(freedom / chiSquaredQuantile(freedom, LOWER_TAIL))};
}

double chiSquaredQuantile(double freedom, double probability)
{
    return boost::math::quantile(boost::math::chi_squared_distribution<double>(freedom), probability);
}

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
