// A record's fitted fields from the slope its polls gave.
#pragma once

#include <cstdint>

#include "measure/line_fit.h"
#include "state/measurement_record.h"

namespace measure {

// The frequency of a slope, in periods a second of the timer's nominal rate.
long double hertzOf(const FittedSlope& slope);

// The fitted reading (the slope's frequency times the fit's correction and
// the input's divider, never through a float), its relative uncertainty, and
// the mark that the record has one.
void setFittedFields(counter::MeasurementRecord& record, const FittedSlope& slope, double fitCorrection,
                     std::uint16_t divider);

}  // namespace measure
