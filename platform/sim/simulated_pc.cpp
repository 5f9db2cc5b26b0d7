#include "platform/sim/simulated_pc.h"

#include <algorithm>

#include "platform/pc_hardware.h"
#include "platform/io/platform_error_end.h"
#include "platform/sim/divider_board.h"
#include "platform/sim/exact_rate.h"
#include "platform/sim/gate_stall.h"
#include "platform/sim/exact_settings.h"
#include "platform/sim/noise.h"
#include "platform/sim/oscillator.h"
#include "platform/sim/pacer.h"
#include "platform/sim/timer_channel2.h"

namespace platform::sim {

namespace pc = platform::pc;

namespace {

// The PIT clock, 14.31818 MHz / 12 = 105/88 MHz, runs (1 + ppm/1e6) fast:
// 105e6 (1e12 + microPpm) / (88 * 1e12) ticks per second.
constexpr std::uint64_t PIT_CLOCK_NUMERATOR_HZ = 105000000;
constexpr std::uint64_t PIT_CLOCK_DENOMINATOR = 88;

constexpr std::uint8_t SYSTEM_CONTROL_WRITABLE = 0x0F;  // bits 0-3 of port 0x61 are a latch
// NOTE: channel 1 (memory refresh) is not modelled; port 0x61 bit 4 toggles
// every 18 timer ticks (15.08 us), the rate the BIOS programs it for.
constexpr std::uint64_t REFRESH_TOGGLE_TICKS = 18;
constexpr std::uint8_t UNMAPPED_PORT_VALUE = 0xFF;  // nothing drives the data bus
constexpr std::uint32_t NO_PORT = 0x10000;         // matches no 16-bit port number

constexpr std::uint32_t BIOS_LPT1_BASE_ADDRESS = pc::physicalAddress(pc::BIOS_DATA_SEGMENT, pc::BIOS_LPT1_BASE_OFFSET);

ExactRate timerClock(std::int64_t clockMicroPpm)
{
    // Positive: the settings keep |clockMicroPpm| below MICRO_PPM_PER_UNIT.
    const u128 scaled = static_cast<u128>(static_cast<std::uint64_t>(MICRO_PPM_PER_UNIT + clockMicroPpm));
    return ExactRate::reduced(scaled * PIT_CLOCK_NUMERATOR_HZ,
                              static_cast<u128>(PIT_CLOCK_DENOMINATOR) * static_cast<std::uint64_t>(MICRO_PPM_PER_UNIT) *
                                  PS_PER_SECOND);
}

// Stream numbers keep the two oscillators' jitter independent under one seed.
constexpr std::uint64_t SIGNAL_STREAM = 1;
constexpr std::uint64_t REFERENCE_STREAM = 2;
constexpr std::uint64_t BUS_STREAM = 3;  // the variation of the port accesses' times

// The signal's later frequencies, each an oscillator with the signal's jitter.
std::vector<SignalChange> signalChanges(const ExactSettings& exact)
{
    std::vector<SignalChange> changes;
    for (const ExactSignalChange& change : exact.signalChanges)
        changes.push_back({change.atPs, Oscillator(change.microHz, exact.jitterPs, exact.seed, SIGNAL_STREAM)});
    return changes;
}

// The virtual clock counts picoseconds in 64 bits: it would wrap after
// 2^64 ps, about 213.5 simulated days (under two wall days at speed=0). The
// program ends a simulated day before, longer than any gate or stall.
constexpr std::uint64_t PS_PER_DAY = 86'400 * PS_PER_SECOND;
constexpr std::uint64_t CLOCK_END_PS = UINT64_MAX - PS_PER_DAY;

[[noreturn]] void endAtClockEnd()
{
    endWithPlatformError("the simulated PC's clock has reached its end after 212 simulated days (its picoseconds "
                         "would wrap next); start the counter again");
}

}  // namespace

struct SimulatedPc::Impl {
    Impl(const ExactSettings& exact, WallClock& wallClock)
        : ioPs(exact.ioPs),
          ioJitterPs(exact.ioJitterPs),
          busNoise(noiseStream(exact.seed, BUS_STREAM)),
          longestAccessPs(exact.ioJitterPs == 0 ? exact.ioPs : 2 * exact.ioPs - 1),
          statusPort(exact.lptBase != 0 ? exact.lptBase + pc::LPT_STATUS_OFFSET : NO_PORT),
          board(Oscillator(exact.signalMicroHz, exact.jitterPs, exact.seed, SIGNAL_STREAM),
                Oscillator(exact.referenceMicroHz, exact.jitterPs, exact.seed, REFERENCE_STREAM), exact.signalStopPs,
                exact.ioPs, signalChanges(exact)),
          timer(timerClock(exact.clockMicroPpm), ClockDrift{exact.clockDriftMicroPpmPerSecond}),
          pacer(exact.speedMicro, wallClock),
          lptBase(exact.lptBase),
          stall(exact.stallPs, exact.stallInSignal ? StallIn::Signal : StallIn::Reference)
    {
        nextPacePs = nextCheck();
        updateQuiet();
    }

    // The pacer's next check, or the clock's end if that comes first.
    std::uint64_t nextCheck() const { return std::min(pacer.nextCheckPs(), CLOCK_END_PS); }

    // Every port access happens at the current time and then takes ioPs,
    // or with io jitter ioPs varied by a draw of its own.
    std::uint64_t startAccess()
    {
        const std::uint64_t ps = nowPs;
        nowPs += accessPs();
        ++accesses;
        return ps;
    }

    // The same, with the pacing that may be due once the access is over.
    std::uint64_t beginAccess()
    {
        const std::uint64_t ps = startAccess();
        if (nowPs >= nextPacePs) pace();
        return ps;
    }

    // The time the next access takes.
    std::uint64_t accessPs() const { return ioJitterPs == 0 ? ioPs : jitteredAccessPs(); }

    // The common access: a status read started before quietUntilPs, after
    // which no pacing is due.
    std::uint8_t quietStatusRead() { return board.status(startAccess()); }

    // An access started before this time ends before the pacer's next check.
    void updateQuiet() { quietUntilPs = nextPacePs > longestAccessPs ? nextPacePs - longestAccessPs : 0; }

    // Out of line, so that the quiet read's path saves no registers.
    [[gnu::noinline]] std::uint8_t read(std::uint16_t port)
    {
        const std::uint64_t ps = beginAccess();
        if (port == statusPort) return board.status(ps);
        return readOther(port, ps);
    }

    // Symmetric about ioPs, so the mean stays ioPs, and never under 1 ps, so
    // the clock always moves on.
    std::uint64_t jitteredAccessPs() const
    {
        return ioPs + static_cast<std::uint64_t>(nearNormal(busNoise, accesses, ioJitterPs, ioPs - 1));
    }

    void pace()
    {
        if (nowPs >= CLOCK_END_PS) endAtClockEnd();
        pacer.pace(nowPs);
        nextPacePs = nextCheck();
        updateQuiet();
    }

    [[gnu::noinline]] std::uint8_t readOther(std::uint16_t port, std::uint64_t ps);
    void write(std::uint16_t port, std::uint8_t value, std::uint64_t ps);
    bool isLpt(std::uint16_t port, std::uint16_t offset) const { return lptBase != 0 && port == lptBase + offset; }

    // What every access touches comes first, to share a cache line.
    std::uint64_t nowPs = 0;         // the virtual clock
    std::uint64_t quietUntilPs = 0;  // status reads started before this need no pacing
    std::uint64_t ioPs;              // time of one port access (the mean, with io jitter)
    std::uint64_t ioJitterPs;        // rms variation of each access's time; 0 = none
    std::uint64_t busNoise;          // the stream of that variation, one draw per access
    std::uint64_t longestAccessPs;   // no access takes longer
    std::uint64_t nextPacePs = 0;    // the pacer's next check, kept here for the compare
    std::uint64_t accesses = 0;
    std::uint32_t statusPort;        // LPT1's status register, NO_PORT without LPT1
    DividerBoard board;
    TimerChannel2 timer;
    Pacer pacer;
    std::uint32_t lptBase;           // 0 = no LPT1
    // NOTE: power-on contents are undefined on real hardware; these start at 0
    // (gate and speaker off).
    std::uint8_t systemControl = 0;  // port 0x61 bits 0-3 as written
    std::uint8_t lptData = 0;        // data register latch
    std::uint8_t lptControl = 0;     // control register latch
    bool interrupts = true;
    GateStall stall;
};

std::uint8_t SimulatedPc::Impl::readOther(std::uint16_t port, std::uint64_t ps)
{
    if (port == pc::PORT_TIMER_CHANNEL2) return timer.readCount(ps);
    if (port == pc::PORT_SYSTEM_CONTROL) {
        const bool refresh = ((timer.ticksBy(ps) / REFRESH_TOGGLE_TICKS) & 1) != 0;
        return static_cast<std::uint8_t>(systemControl | (refresh ? pc::SYSTEM_REFRESH_TOGGLE : 0) |
                                         (timer.out(ps) ? pc::SYSTEM_TIMER2_OUT : 0));
    }
    if (isLpt(port, pc::LPT_DATA_OFFSET)) return lptData;
    if (isLpt(port, pc::LPT_CONTROL_OFFSET)) return lptControl;
    // NOTE: the 8254's control port cannot be read; a read of 0x43 floats like
    // any other port nothing answers.
    return UNMAPPED_PORT_VALUE;
}

void SimulatedPc::Impl::write(std::uint16_t port, std::uint8_t value, std::uint64_t ps)
{
    if (port == pc::PORT_TIMER_CONTROL) {
        timer.writeControl(value, ps);
        nowPs += stall.lostAt(ps);  // the program stalls after its latch command
    } else if (port == pc::PORT_TIMER_CHANNEL2) {
        timer.writeCount(value, ps);
    } else if (port == pc::PORT_SYSTEM_CONTROL) {
        systemControl = value & SYSTEM_CONTROL_WRITABLE;
        timer.setGate((value & pc::SYSTEM_TIMER2_GATE) != 0, ps);
        stall.noteGate((value & pc::SYSTEM_TIMER2_GATE) != 0, ps);
    } else if (isLpt(port, pc::LPT_DATA_OFFSET)) {
        lptData = value;
    } else if (isLpt(port, pc::LPT_CONTROL_OFFSET)) {
        lptControl = value;
    }
}

SimulatedPc::SimulatedPc(const SimSettings& settings, WallClock& wallClock)
    : impl_(std::make_unique<Impl>(exactSettings(settings), wallClock))
{
}

SimulatedPc::~SimulatedPc() = default;

std::uint8_t SimulatedPc::readPort(std::uint16_t port)
{
    Impl& machine = *impl_;
    if (port == machine.statusPort && machine.nowPs < machine.quietUntilPs) [[likely]]
        return machine.quietStatusRead();
    return machine.read(port);
}

void SimulatedPc::writePort(std::uint16_t port, std::uint8_t value)
{
    Impl& machine = *impl_;
    const std::uint64_t ps = machine.beginAccess();
    machine.write(port, value, ps);
}

// NOTE: of the BIOS data area only LPT1's base is modelled; every other word
// (LPT2 and LPT3 included) reads 0.
std::uint16_t SimulatedPc::readBiosWord(std::uint16_t segment, std::uint16_t offset)
{
    const bool lpt1Base = pc::physicalAddress(segment, offset) == BIOS_LPT1_BASE_ADDRESS;
    return lpt1Base ? static_cast<std::uint16_t>(impl_->lptBase) : 0;
}

void SimulatedPc::disableInterrupts() { impl_->interrupts = false; }
void SimulatedPc::enableInterrupts() { impl_->interrupts = true; }

std::uint64_t SimulatedPc::nowPs() const { return impl_->nowPs; }

std::uint64_t SimulatedPc::clockNs() { return impl_->nowPs / 1000; }

void SimulatedPc::pauseNs(std::uint64_t ns) { advancePs(ns * 1000); }

void SimulatedPc::advancePs(std::uint64_t ps)
{
    if (ps > CLOCK_END_PS - std::min(impl_->nowPs, CLOCK_END_PS)) endAtClockEnd();
    impl_->nowPs += ps;
    if (impl_->nowPs >= impl_->nextPacePs) impl_->pace();
}

bool SimulatedPc::interruptsEnabled() const { return impl_->interrupts; }
std::uint64_t SimulatedPc::portAccesses() const { return impl_->accesses; }

}  // namespace platform::sim
