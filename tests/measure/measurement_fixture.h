// The counter's state as the main menu leaves it, on a simulated PC, for
// measuring one input directly: correction 1, gate time 1 s.
#pragma once

#include "counter_fixture.h"
#include "measure/measurement.h"

namespace testing_support {

class MeasurementTest : public CounterTest {
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        prepareMenuState();
        counter::state.correction = 1.0f;
        counter::state.gateSeconds = 1.0f;
    }

    // The inputs the screens' entry point would take from the state.
    static measure::MeasurementSetup setupFor(measure::InputKind kind)
    {
        const counter::CounterState& s = counter::state;
        return {s.statusPort, kind, s.gateSeconds, s.correction, s.fitCorrection};
    }
};

}  // namespace testing_support
