// The readings of a run gathered into a fixed number of time buckets, for a
// chart drawn from a fixed number of columns whatever the run's length:
// each bucket keeps the least and greatest sound reading in it and how many
// passes were flagged. The whole run in buckets that double in length as
// it grows; the last minutes in a ring of buckets of fixed length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace stats {

struct ReadingBucket {
    double lowestHz = 0.0;
    double highestHz = 0.0;
    std::uint32_t sound = 0;    // readings in it
    std::uint32_t flagged = 0;  // passes left out
};

void addToBucket(ReadingBucket& bucket, std::optional<double> hz);

// A bucket and the time it begins, in seconds since the run's start.
struct TimedBucket {
    double seconds = 0.0;
    ReadingBucket bucket;
};

inline constexpr std::size_t CHART_BUCKETS = 512;
inline constexpr double RECENT_SECONDS = 300.0;  // "the last minutes"

class WholeRunBuckets {
public:
    // A pass at `seconds` (from 0, not going back): its reading, or nothing when flagged.
    void add(double seconds, std::optional<double> hz);
    std::vector<TimedBucket> buckets() const;
    double bucketSeconds() const { return bucketSeconds_; }

private:
    void fold();

    double bucketSeconds_ = 0.125;
    std::vector<ReadingBucket> buckets_ = std::vector<ReadingBucket>(CHART_BUCKETS);
    std::size_t used_ = 0;  // buckets up to the latest one that holds a pass
};

class RecentBuckets {
public:
    void add(double seconds, std::optional<double> hz);
    // The buckets of the RECENT_SECONDS up to `latestSeconds`, in order.
    std::vector<TimedBucket> buckets(double latestSeconds) const;

    static constexpr double BUCKET_SECONDS = RECENT_SECONDS / static_cast<double>(CHART_BUCKETS);

private:
    struct Slot {
        std::int64_t index = -1;  // the bucket's number from the run's start; -1 when empty
        ReadingBucket bucket;
    };
    std::vector<Slot> ring_ = std::vector<Slot>(CHART_BUCKETS);
};

}  // namespace stats
