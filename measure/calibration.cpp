#include "measure/calibration.h"

#include "app/counter_state.h"
#include "measure/measurement.h"
#include "measure/measurement_record.h"

namespace measure {

void calibrateReference()
{
    app::state.correction = 1.0f;
    app::state.fitCorrection = 1.0;
    const float measured = measureFrequency(INPUT_REFERENCE);
    if (measured != 0.0f)
        app::state.correction = static_cast<float>(static_cast<long double>(app::state.expectedReferenceHz) / measured);
    const double fitted = lastMeasurements[INPUT_REFERENCE].fittedHz;
    if (fitted != 0.0) app::state.fitCorrection = app::state.expectedReferenceHz / fitted;
}

}  // namespace measure
