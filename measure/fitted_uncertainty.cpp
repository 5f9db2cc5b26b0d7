/*
 * Adds the two fits' relative uncertainties in quadrature, as independent errors: 3e-6 and 4e-6
 * give 5e-6.
 */
#include "measure/fitted_uncertainty.h"

#include <cmath>

namespace measure {

double fittedRelativeUncertainty(const counter::MeasurementRecord& signal, const counter::MeasurementRecord& reference)
{
    if (!signal.fitted) return 0.0;
    const double own = signal.fittedUncertainty;
    const double correction = reference.fitted ? reference.fittedUncertainty : 0.0;
    return std::hypot(own, correction);
}

}  // namespace measure
