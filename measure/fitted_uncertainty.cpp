#include "measure/fitted_uncertainty.h"

#include <cmath>

namespace measure {

double fittedRelativeUncertainty(const MeasurementRecord& signal, const MeasurementRecord& reference)
{
    if (!signal.fitted) return 0.0;
    const double own = signal.fittedUncertainty;
    const double correction = reference.fitted ? reference.fittedUncertainty : 0.0;
    return std::hypot(own, correction);
}

}  // namespace measure
