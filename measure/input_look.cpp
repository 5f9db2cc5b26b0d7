/*
 * Estimates a signal's frequency without the gate timer, by counting level changes of every input
 * in one stretch of status reads and turning the count of one input into hertz.
 */
#include "measure/input_look.h"

#include "measure/measurement.h"

namespace measure {

InputLook lookAtInputs(platform::Bus& bus, std::uint16_t statusPort, std::uint64_t lookNs)
{
    InputLook look;
    // An interrupt between two reads could hide a pair of changes.
    bus.disableInterrupts();
    const std::uint64_t startNs = bus.clockNs();
    std::uint64_t nowNs = startNs;
    std::uint8_t previous = bus.readPort(statusPort);
    // The bound on reads ends the look even if the clock stands still.
    for (std::uint32_t reads = 1; reads < MAX_READS_PER_WAIT && nowNs - startNs < lookNs; ++reads) {
        const std::uint8_t status = bus.readPort(statusPort);
        const std::uint8_t changed = status ^ previous;
        for (std::size_t range = 0; range < look.changes.size(); ++range)
            look.changes[range] += (changed & inputTable[range].statusMask) != 0 ? 1u : 0u;
        previous = status;
        nowNs = bus.clockNs();
    }
    bus.enableInterrupts();
    look.lookedNs = nowNs - startNs;
    return look;
}

double lookedHz(const InputLook& look)
{
    if (look.lookedNs == 0) return 0.0;
    // Searched from the last range down, so the highest one with enough changes decides.
    for (std::size_t range = look.changes.size(); range-- > 0;) {
        if (look.changes[range] < MIN_LOOK_CHANGES) continue;
        // A period has two changes: 200 in 10 ms on an undivided input give 100 periods, or 10
        // kHz.
        const double periods = look.changes[range] / 2.0;
        return periods * inputTable[range].prescale / (static_cast<double>(look.lookedNs) * 1e-9);
    }
    return 0.0;
}

}  // namespace measure
