// The counter's state as the main menu leaves it, on a simulated PC, for
// measuring one input directly: correction 1, gate time 1 s.
#pragma once

#include "counter_fixture.h"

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
};

}  // namespace testing_support
