// The signal and the reference counted in one gate: every status read sees
// both inputs, the timer is polled on the rising edge of either, and each
// input's polls make its own line against the same timer. The reading is
// the expected reference times the ratio of the two slopes, so the timer's
// clock cancels, whatever it does between gates, and no calibration pass is
// needed: gates follow each other without dead time.
#pragma once

#include <cstdint>

#include "measure/calibration.h"
#include "measure/measurement.h"
#include "platform/bus.h"
#include "state/measurement_record.h"

namespace measure {

struct JointSetup {
    std::uint16_t statusPort = 0;
    InputKind range = INPUT_RANGE_HIGH;  // the range selected
    InputKind input = INPUT_RANGE_HIGH;  // the input timed: the range's own or a less divided one
    float gateSeconds = 0.0f;
    double expectedReferenceHz = 0.0;    // at the reference input
    double accessNs = 0.0;               // the port's mean access from the last reading, ns; 0: not known
    double lastHz = 0.0;                 // the signal's frequency at the last reading; 0: not known
    double variationNs = 0.0;            // how far a phase may fall short of the mean's allowance, ns
    double pollNoiseNs2 = 0.0;           // the last gates' pooled poll variance, ns^2, and its
    std::uint32_t pollNoiseDof = 0;      // degrees of freedom (0: none)
    bool (*stopRequested)() = nullptr;   // asked at every timer poll: true ends the gate (END_ENDING); null: never
};

struct JointGate {
    counter::MeasurementRecord signal;     // the input's, with both readings corrected by the reference below
    counter::MeasurementRecord reference;  // the reference's polls in the same gate, the clock taken as exact
    Calibration calibration;               // the corrections the reference gave
    // The next more divided input, counted beside the timed one, saw exactly
    // the timed input's periods between its first and last edges in the
    // gate: the timed input lost no edge. Always true for the most divided
    // input, and with fewer than two edges of the next one. False too where a
    // poll of either input came a period or more later than its count says.
    bool inputsAgree = true;
    // The points each line got: the signal's polls at its rising and at its
    // falling edges, and the reference's.
    std::uint32_t signalRisePolls = 0;
    std::uint32_t signalFallPolls = 0;
    std::uint32_t referencePolls = 0;
};

// One gate of the signal's `input` with the reference beside it, with
// interrupts off. Reads and writes nothing but the bus.
JointGate measureJointGate(platform::Bus& bus, const JointSetup& setup);

}  // namespace measure
