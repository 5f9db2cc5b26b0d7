// Seeded noise of the simulated PC: counter-based, so draw i of a stream is a
// closed form of the seed, the stream and i, and a run repeats exactly.
#pragma once

#include <algorithm>
#include <cstdint>

namespace platform::sim {

// splitmix64's finaliser: a well-mixed 64-bit value from any 64-bit input.
inline std::uint64_t mixBits(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// The key of one stream of draws; `stream` tells apart sources that share a seed.
inline std::uint64_t noiseStream(std::uint64_t seed, std::uint64_t stream) { return mixBits(seed ^ mixBits(stream)); }

// The sum of four uniform 16-bit values is close to normal (Irwin-Hall):
// mean 4 * 65535 / 2, standard deviation 65536 / sqrt(3), never further
// than 3.46 of those from the mean.
inline constexpr std::int64_t SUM_OF_FOUR_MEAN = 131070;
inline constexpr std::int64_t SUM_OF_FOUR_SIGMA = 37837;

// No draw of rms `rms` lies further from 0 than this, before any limit.
inline std::uint64_t nearNormalReach(std::uint64_t rms)
{
    return static_cast<std::uint64_t>(SUM_OF_FOUR_MEAN) * rms / static_cast<std::uint64_t>(SUM_OF_FOUR_SIGMA);
}

// Draw i of a stream: near-normal, mean 0, rms `rms`, held within +-limit.
// Symmetric throughout (the clamp too), so the mean stays exactly 0.
inline std::int64_t nearNormal(std::uint64_t stream, std::uint64_t i, std::uint64_t rms, std::uint64_t limit)
{
    const std::uint64_t bits = mixBits(stream + i);
    const auto sum = static_cast<std::int64_t>((bits & 0xFFFF) + ((bits >> 16) & 0xFFFF) + ((bits >> 32) & 0xFFFF) +
                                               (bits >> 48));
    const std::int64_t offset = (sum - SUM_OF_FOUR_MEAN) * static_cast<std::int64_t>(rms) / SUM_OF_FOUR_SIGMA;
    const auto bound = static_cast<std::int64_t>(limit);
    return std::clamp(offset, -bound, bound);
}

}  // namespace platform::sim
