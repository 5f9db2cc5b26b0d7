// The standard uncertainty of a fitted reading: the fit's own, combined with
// that of the fitted reference that corrected it.
#pragma once

#include "state/measurement_record.h"

namespace measure {

// Relative; 0 when the signal's reading came from no fit (it is the classic
// one then, which has no stated uncertainty). A reference without a fit
// corrected nothing and adds nothing.
double fittedRelativeUncertainty(const counter::MeasurementRecord& signal, const counter::MeasurementRecord& reference);

}  // namespace measure
