// Measurement records made by hand, for tests of what is made of a pass
// (its verdict, its line in the log, its words on the screen).
#pragma once

#include <cstdint>

#include "state/measurement_record.h"

namespace testing_support {

// A sound measurement of `periods` periods in `ticks` ticks, timed on the
// machine's clock for exactly as long.
inline counter::MeasurementRecord complete(std::uint32_t periods, std::uint32_t ticks, std::uint32_t readsPerPeriod)
{
    counter::MeasurementRecord record;
    record.end = counter::END_COMPLETE;
    record.periods = periods;
    record.ticks = ticks;
    record.timerPolls = periods;
    record.statusReads = readsPerPeriod * periods;
    record.startNs = 5'000'000;
    record.stopNs = record.startNs + static_cast<std::uint64_t>(ticks * 838.095);
    return record;
}

// A measurement that ended as `end` with nothing counted.
inline counter::MeasurementRecord failed(counter::MeasurementEnd end)
{
    counter::MeasurementRecord record;
    record.end = end;
    return record;
}

}  // namespace testing_support
