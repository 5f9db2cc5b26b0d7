/*
 * Turns a fitted slope, in timer ticks per period, into a record's reading in hertz and its
 * relative uncertainty.
 */
#include "measure/fitted_fields.h"

#include "measure/gate_timer.h"

namespace measure {

long double hertzOf(const FittedSlope& slope)
{
    return 1.0L / (slope.ticksPerPeriod * static_cast<long double>(SECONDS_PER_TIMER_TICK));
}

void setFittedFields(counter::MeasurementRecord& record, const FittedSlope& slope, double fitCorrection,
                     std::uint16_t divider)
{
    record.fittedHz = static_cast<double>(hertzOf(slope) * fitCorrection * divider);
    // Taking the reciprocal keeps a small relative error the same, and so does scaling.
    record.fittedUncertainty = static_cast<double>(slope.standardError / slope.ticksPerPeriod);
    record.fitted = true;
}

}  // namespace measure
