#include "measure/measurement.h"

#include "app/counter_state.h"
#include "measure/gate_timer.h"
#include "measure/measurement_record.h"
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

std::array<MeasurementRecord, 4> lastMeasurements{};

namespace {

enum Level : bool { LOW = false, HIGH = true };

// The input being measured, held in registers for the tight loops.
struct Input {
    platform::Bus& bus;
    std::uint16_t port;
    std::uint16_t mask;
};

bool inputIs(const Input& input, Level level) { return ((input.bus.readPort(input.port) & input.mask) != 0) == level; }

// A tight loop of one status read and one test. Gives up after
// MAX_READS_PER_WAIT reads, when the signal has stopped.
bool waitFor(const Input& input, Level level)
{
    for (std::uint32_t reads = MAX_READS_PER_WAIT; reads != 0; --reads)
        if (inputIs(input, level)) return true;
    return false;
}

// The same, polling the gate timer before every read; gives up when the
// gate time is over.
bool waitForPolling(const Input& input, Level level)
{
    for (;;) {
        pollGateTimer();
        if (gateLimit == 0) return false;
        if (inputIs(input, level)) return true;
    }
}

void countPeriod(std::uint16_t& low)
{
    if (++low == 0) ++countHigh;
}

// Counts whole periods with the timer running until the gate time is over,
// then the last one, on whose falling edge the timer stops. False when the
// signal stopped first.
bool countUntilGateCloses(const Input& input, std::uint16_t& low, std::uint8_t gateOffValue)
{
    do {
        if (!waitFor(input, HIGH)) return false;
        pollGateTimer();
        if (!waitFor(input, LOW)) return false;
        countPeriod(low);
    } while (gateLimit != 0);

    if (!waitFor(input, HIGH)) return false;
    pollGateTimer();
    if (!waitFor(input, LOW)) return false;
    input.bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOffValue);
    countPeriod(low);
    pollGateTimer();
    return true;
}

// Synchronises, then times whole periods from one falling edge to the first
// falling edge after the gate time. Returns the low half of the count, 0
// when synchronisation found no signal or the signal stopped.
std::uint16_t countPeriods(const Input& input)
{
    platform::Bus& bus = input.bus;
    armGateTimer();
    gateTimerOn();
    if (!waitForPolling(input, HIGH) || !waitForPolling(input, LOW)) {
        gateTimerOff();
        return 0;
    }

    armGateTimer();
    const std::uint8_t gateOnValue = bus.readPort(pc::PORT_SYSTEM_CONTROL) | pc::SYSTEM_TIMER2_GATE;
    if (!waitFor(input, HIGH) || !waitFor(input, LOW)) return 0;  // the timer has not started yet
    bus.writePort(pc::PORT_SYSTEM_CONTROL, gateOnValue);
    const std::uint8_t gateOffValue = bus.readPort(pc::PORT_SYSTEM_CONTROL) & pc::SYSTEM_GATE_AND_SPEAKER_OFF;

    std::uint16_t low = 0;
    if (countUntilGateCloses(input, low, gateOffValue)) return low;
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
    countLow = countPeriods(Input{bus, app::state.statusPort, inputMask});
    bus.enableInterrupts();

    const std::uint32_t periods = static_cast<std::uint32_t>(countHigh) * 65536u + countLow;
    float result = 0.0f;
    if (periods != 0) result = frequencyFromCount(periods, kind);
    app::state.measurementResult = result;
    return result;
}

}  // namespace measure
