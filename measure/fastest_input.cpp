#include "measure/fastest_input.h"

#include "measure/reference_combination.h"
#include "state/counter_state.h"

namespace measure {

double accessNsOf(const counter::MeasurementRecord& record)
{
    const std::uint64_t accesses = record.statusReads + static_cast<std::uint64_t>(record.timerPolls) * ACCESSES_PER_POLL;
    if (record.end != counter::END_COMPLETE || accesses == 0 || record.stopNs <= record.startNs + record.pausedNs)
        return 0.0;
    return static_cast<double>(record.stopNs - record.startNs - record.pausedNs) / static_cast<double>(accesses);
}

InputKind fastestInputFor(InputKind range, double hz, double accessNs)
{
    if (!(hz > 0) || !(accessNs > 0)) return range;
    for (int kind = INPUT_RANGE_LOW; kind < range; ++kind) {
        const double periodNs = inputTable[kind].prescale / hz * 1e9;
        if (periodNs >= MIN_ACCESSES_PER_CHOSEN_PERIOD * accessNs) return static_cast<InputKind>(kind);
    }
    return range;
}

JointGate measureFastestInput(platform::Bus& bus, JointSetup setup, const counter::MeasurementRecord& last)
{
    const double lastHz = last.end == counter::END_COMPLETE ? last.fittedHz : 0.0;
    setup.accessNs = accessNsOf(last);
    setup.lastHz = lastHz;
    setup.input = fastestInputFor(setup.range, lastHz, setup.accessNs);
    JointGate gate = measureJointGate(bus, setup);
    if (gate.inputsAgree) return gate;
    setup.input = setup.range;
    setup.lastHz = 0.0;  // the signal changed: no wait before the polls
    return measureJointGate(bus, setup);
}

void measureJointly(InputKind kind)
{
    counter::CounterState& state = counter::state;
    const JointSetup setup{state.statusPort, kind, kind, state.gateSeconds, state.expectedReferenceHz};
    const JointGate gate = withCombinedReference(
        state.referenceHistory, measureFastestInput(platform::bus(), setup, state.measurements[kind]),
        state.expectedReferenceHz);
    state.measurements[kind] = gate.signal;
    state.measurements[INPUT_REFERENCE] = gate.reference;
    state.correction = gate.calibration.correction;
    state.fitCorrection = gate.calibration.fitCorrection;
}

}  // namespace measure
