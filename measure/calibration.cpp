#include "measure/calibration.h"

#include "state/counter_state.h"
#include "measure/measurement.h"
#include "measure/measurement_record.h"

namespace measure {

void calibrateReference()
{
    counter::state.correction = 1.0f;
    counter::state.fitCorrection = 1.0;
    const float measured = measureFrequency(INPUT_REFERENCE);
    if (measured != 0.0f)
        counter::state.correction = static_cast<float>(static_cast<long double>(counter::state.expectedReferenceHz) / measured);
    const double fitted = lastMeasurements[INPUT_REFERENCE].fittedHz;
    if (fitted != 0.0) counter::state.fitCorrection = counter::state.expectedReferenceHz / fitted;
}

}  // namespace measure
