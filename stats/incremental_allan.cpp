/*
 * Adds each pass to prefix sums, from which any block's mean takes one subtraction, and scales the
 * stored squares only when points are asked for. A missing pass repeats the last sum, and pairs
 * containing it are left out.
 */
#include "stats/incremental_allan.h"

namespace stats {

void IncrementalAllan::add(std::optional<double> hz)
{
    if (hz && !base_) base_ = *hz;
    sum_.push_back(sum_.back() + (hz ? *hz - *base_ : 0.0));
    present_.push_back(present_.back() + (hz ? 1 : 0));
    const std::size_t count = passes();
    std::size_t level = 0;
    // With 4 passes, m = 1 compares the last two and m = 2 the last two with the first two.
    for (std::size_t m = 1; 2 * m <= count; m *= 2, ++level) {
        if (level == factors_.size()) factors_.emplace_back();
        // The one pair that ends with the new pass.
        const std::size_t from = count - 2 * m;
        if (!whole(from, m) || !whole(from + m, m)) continue;
        const double difference = mean(from + m, m) - mean(from, m);
        factors_[level].squares += difference * difference;
        ++factors_[level].pairs;
    }
}

std::vector<AllanPoint> IncrementalAllan::points(double fractionOf) const
{
    std::vector<AllanPoint> out;
    if (fractionOf == 0.0) return out;
    std::size_t m = 1;
    for (const Factor& factor : factors_) {
        if (auto point = allanPoint(m, factor.pairs, factor.squares / (fractionOf * fractionOf))) out.push_back(*point);
        m *= 2;
    }
    return out;
}

}  // namespace stats
