/*
 * Gathers timed readings into CHART_BUCKETS buckets in two ways. The whole-run form starts with
 * short buckets and joins them in pairs when a pass falls past the end; the recent form keeps one
 * length and reuses the slots of a ring. Both count through addToBucket, which treats a single
 * reading as a bucket of one and merges it in.
 */
#include "stats/reading_buckets.h"

#include <algorithm>
#include <cmath>

namespace stats {

namespace {

// The limits of a bucket without sound readings are only zeros, so they are not compared;
// otherwise 0 would become the lowest.
void merge(ReadingBucket& into, const ReadingBucket& from)
{
    if (from.sound != 0) {
        into.lowestHz = into.sound != 0 ? std::min(into.lowestHz, from.lowestHz) : from.lowestHz;
        into.highestHz = into.sound != 0 ? std::max(into.highestHz, from.highestHz) : from.highestHz;
    }
    into.sound += from.sound;
    into.flagged += from.flagged;
}

std::int64_t bucketIndex(double seconds, double bucketSeconds)
{
    return static_cast<std::int64_t>(std::floor(std::max(0.0, seconds) / bucketSeconds));
}

}  // namespace

void addToBucket(ReadingBucket& bucket, std::optional<double> hz)
{
    if (!hz) {
        ++bucket.flagged;
        return;
    }
    merge(bucket, ReadingBucket{*hz, *hz, 1, 0});
}

// A pass at 200 s with 0.125 s buckets has index 1600; two folds make them 0.5 s long and the
// index 400.
void WholeRunBuckets::add(double seconds, std::optional<double> hz)
{
    while (bucketIndex(seconds, bucketSeconds_) >= static_cast<std::int64_t>(CHART_BUCKETS)) fold();
    const auto index = static_cast<std::size_t>(bucketIndex(seconds, bucketSeconds_));
    addToBucket(buckets_[index], hz);
    used_ = std::max(used_, index + 1);
}

// Twice as long buckets: each pair becomes one.
void WholeRunBuckets::fold()
{
    // Joining in place works because bucket i is written only after buckets up to 2i + 1 have been
    // read.
    for (std::size_t i = 0; i < CHART_BUCKETS / 2; ++i) {
        ReadingBucket joined = buckets_[2 * i];
        merge(joined, buckets_[2 * i + 1]);
        buckets_[i] = joined;
    }
    std::fill(buckets_.begin() + CHART_BUCKETS / 2, buckets_.end(), ReadingBucket{});
    // Rounded up, so that an unpaired last bucket still counts: 5 become 3.
    used_ = (used_ + 1) / 2;
    bucketSeconds_ *= 2;
}

std::vector<TimedBucket> WholeRunBuckets::buckets() const
{
    std::vector<TimedBucket> out;
    for (std::size_t i = 0; i < used_; ++i)
        if (buckets_[i].sound != 0 || buckets_[i].flagged != 0)
            out.push_back({static_cast<double>(i) * bucketSeconds_, buckets_[i]});
    return out;
}

void RecentBuckets::add(double seconds, std::optional<double> hz)
{
    const std::int64_t index = bucketIndex(seconds, BUCKET_SECONDS);
    Slot& slot = ring_[static_cast<std::size_t>(index % static_cast<std::int64_t>(CHART_BUCKETS))];
    // A slot still holding an older round's bucket is emptied before it is used.
    if (slot.index != index) slot = Slot{index, ReadingBucket{}};
    addToBucket(slot.bucket, hz);
}

std::vector<TimedBucket> RecentBuckets::buckets(double latestSeconds) const
{
    const std::int64_t latest = bucketIndex(latestSeconds, BUCKET_SECONDS);
    const std::int64_t first = latest - static_cast<std::int64_t>(CHART_BUCKETS) + 1;
    std::vector<TimedBucket> out;
    for (std::int64_t index = std::max<std::int64_t>(0, first); index <= latest; ++index) {
        const Slot& slot = ring_[static_cast<std::size_t>(index % static_cast<std::int64_t>(CHART_BUCKETS))];
        // Leaves out slots never filled and those left from an earlier round.
        if (slot.index == index) out.push_back({static_cast<double>(index) * BUCKET_SECONDS, slot.bucket});
    }
    return out;
}

}  // namespace stats
