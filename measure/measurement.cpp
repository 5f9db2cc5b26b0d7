#include "measure/measurement.h"

#include "app/counter_state.h"
#include "measure/gate_timer.h"
#include "platform/bus.h"
#include "platform/pc_hardware.h"

namespace measure {

namespace pc = platform::pc;

const std::array<InputEntry, 4> inputTable = {{
    {pc::STATUS_SIGNAL_UNDIVIDED, 1},
    {pc::STATUS_SIGNAL_DIV64, 64},
    {pc::STATUS_SIGNAL_DIV4096, 4096},
    {pc::STATUS_REFERENCE_DIV1024, 1},
}};

std::uint16_t inputMask = 0;
std::uint16_t countLow = 0;
std::uint16_t countHigh = 0;

namespace {

enum Level : bool { LOW = false, HIGH = true };

bool inputIs(platform::Bus& bus, Level level)
{
    return ((bus.readPort(app::state.statusPort) & inputMask) != 0) == level;
}

// A tight loop of one status read and one test. Gives up after
// MAX_READS_PER_WAIT reads, when the signal has stopped.
bool waitFor(platform::Bus& bus, Level level)
{
    for (std::uint32_t reads = MAX_READS_PER_WAIT; reads != 0; --reads)
        if (inputIs(bus, level)) return true;
    return false;
}

// The same, polling the gate timer before every read; gives up when the
// gate time is over.
bool waitForPolling(platform::Bus& bus, Level level)
{
    for (;;) {
        pollGateTimer();
        if (gateLimit == 0) return false;
        if (inputIs(bus, level)) return true;
    }
}

void countPeriod(std::uint16_t& low)
{
    if (++low == 0) ++countHigh;
}

void gateOff(platform::Bus& bus)
{
    bus.writePort(pc::PORT_SYSTEM_CONTROL, bus.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF);
}

// Synchronises, then times whole periods from one falling edge to the first
// falling edge after the gate time. Returns the low half of the count, 0
// when synchronisation found no signal or the signal stopped.
std::uint16_t countPeriods(platform::Bus& bus)
{
    std::uint16_t low = 0;
    armGateTimer();
    bus.writePort(pc::PORT_SYSTEM_CONTROL, bus.readPort(pc::PORT_SYSTEM_CONTROL) | pc::SYSTEM_TIMER2_GATE);
    if (!waitForPolling(bus, HIGH) || !waitForPolling(bus, LOW)) {
        gateOff(bus);
        return 0;
    }

    armGateTimer();
    const std::uint8_t gateOnValue = bus.readPort(pc::PORT_SYSTEM_CONTROL) | pc::SYSTEM_TIMER2_GATE;
    if (!waitFor(bus, HIGH) || !waitFor(bus, LOW)) return 0;  // the timer has not started yet
    bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOnValue);
    const std::uint8_t gateOffValue = bus.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF;

    do {
        if (!waitFor(bus, HIGH)) break;
        pollGateTimer();
        if (!waitFor(bus, LOW)) break;
        countPeriod(low);
    } while (gateLimit != 0);

    if (gateLimit == 0 && waitFor(bus, HIGH)) {
        pollGateTimer();
        if (waitFor(bus, LOW)) {
            bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOffValue);
            countPeriod(low);
            pollGateTimer();
            return low;
        }
    }
    // The signal stopped inside the gate: nothing that was counted is whole.
    bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOffValue);
    countHigh = 0;
    return 0;
}

float frequencyFromCount(std::uint32_t periods, InputKind kind)
{
    const float seconds = static_cast<float>(static_cast<long double>(elapsedTicks()) * SECONDS_PER_TIMER_TICK);
    const float perSecond = static_cast<float>(1.0L / seconds);
    float frequency = static_cast<float>(static_cast<long double>(periods) * perSecond * app::state.correction);
    const std::uint16_t prescale = inputTable[kind].prescale;
    if (prescale != 1) frequency = static_cast<float>(static_cast<long double>(frequency) * prescale);
    return frequency;
}

}  // namespace

float measureFrequency(InputKind kind)
{
    platform::Bus& bus = platform::bus();
    computeGateLimit();
    countHigh = 0;
    inputMask = inputTable[kind].statusMask;

    bus.disableInterrupts();
    countLow = countPeriods(bus);
    bus.enableInterrupts();

    const std::uint32_t periods = static_cast<std::uint32_t>(countHigh) * 65536u + countLow;
    float result = 0.0f;
    if (periods != 0) result = frequencyFromCount(periods, kind);
    app::state.measurementResult = result;
    return result;
}

}  // namespace measure
