#include "measure/calibration.h"

#include "app/counter_state.h"
#include "measure/measurement.h"

namespace measure {

void calibrateReference()
{
    app::state.correction = 1.0f;
    const float measured = measureFrequency(INPUT_REFERENCE);
    if (measured != 0.0f)
        app::state.correction = static_cast<float>(static_cast<long double>(app::state.expectedReferenceHz) / measured);
}

}  // namespace measure
