/*
 * Runs whole frequency measurements on a simulated PC and checks the reading, the record kept for
 * it, the port accesses made and the hardware left behind. A test fills in the simulator's
 * settings, boots, then measures through the screens' entry point or calls the measuring function
 * directly on a bus. Simulated time moves with the port accesses, so two boots with equal settings
 * replay the same run, and several tests compare floats and records for exact equality on that
 * ground. Two wrapper buses stand between the counter and the PC, one to hold the signal high, one
 * to log accesses.
 */
#include "measure/measurement.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "measurement_fixture.h"
#include "measure/calibration.h"
#include "measure/gate_timer.h"
#include "platform/pc_hardware.h"
#include "platform/sim/exact_rate.h"
#include "ui/counter_measurements.h"

namespace {

using ui::measureFrequency;
using ui::calibrateReference;
using testing_support::MeasurementTest;
using namespace measure;
using namespace counter;

using platform::sim::PS_PER_SECOND;

class Measurement : public MeasurementTest {
protected:
    // Other settings, such as the reference frequency or the moment the signal stops, have to be
    // in simSettings before this call. The default clock error of 40 ppm is larger than some
    // tolerances below, so tests of the bare arithmetic pass 0.
    void boot(double signalHz, double clockPpm = 40.0)
    {
        simSettings.signalHz = signalHz;
        simSettings.clockPpm = clockPpm;
        bootPc();
    }

    // Between measurements: interrupts on, timer gate and speaker off.
    void expectHardwareAtRest()
    {
        // This asks the PC itself, not the bus in use, so a wrapper bus neither alters nor logs
        // the check. The port read takes simulated time, so tests look at the elapsed time first.
        EXPECT_TRUE(pc->interruptsEnabled());
        EXPECT_EQ(pc->readPort(platform::pc::PORT_SYSTEM_CONTROL) &
                      (platform::pc::SYSTEM_TIMER2_GATE | platform::pc::SYSTEM_SPEAKER_DATA),
                  0);
    }

    // Counted from the boot, so it covers synchronising and calibration as well as the gate.
    double simulatedSeconds() const { return static_cast<double>(pc->nowPs()) / PS_PER_SECOND; }

    // What the last measurement of `kind` saw, as the screens' entry point keeps it.
    static const MeasurementRecord& recordOf(InputKind kind) { return counter::state.measurements[kind]; }
};

TEST_F(Measurement, ThousandHertzOverOneSecond)
{
    boot(1000.0, 0.0);
    const float reading = measureFrequency(INPUT_RANGE_LOW);
    const std::uint32_t periods = recordOf(INPUT_RANGE_LOW).periods;
    // 19 timer cycles of 65535 ticks, the period in progress and one more.
    EXPECT_GE(periods, 1044u);
    // 19 * 65535 ticks at 1193182 Hz last 1.0436 s, or 1043.6 periods of 1 ms; finishing the
    // period in progress gives 1044, and the rest is room for the one more.
    EXPECT_LE(periods, 1046u);
    EXPECT_EQ(recordOf(INPUT_RANGE_LOW).ticks / 65536u, 19u);  // the wraps counted
    // This run stays within 16 bits; the carry into the upper half has a test of its own with a
    // longer gate.
    EXPECT_LT(periods, 65536u);
    // Uncorrected: each wrap is taken as 65536 ticks (15 ppm) and the tick as
    // 8.38095e-07 s (2.4 ppm short); nothing else may be off.
    const double expected = 1000.0 * (1.0 - 15.26e-6 + 2.39e-6);
    EXPECT_NEAR(reading, expected, expected * 5e-6);
    // The record's double equals the float exactly, so it holds the value after rounding to float,
    // not a more precise one.
    EXPECT_EQ(recordOf(INPUT_RANGE_LOW).classicHz, reading);
    EXPECT_NEAR(simulatedSeconds(), 1.045, 0.01);
    expectHardwareAtRest();
}

TEST_F(Measurement, TheTopRangeReads4096TimesTheSamePortSignal)
{
    boot(1000.0);
    const float undivided = measureFrequency(INPUT_RANGE_LOW);
    boot(4096000.0);
    const float divided = measureFrequency(INPUT_RANGE_HIGH);
    // Both signals reach the port at 1000 Hz, so both runs count alike. Exact equality is fair
    // because multiplying a float by a power of two changes its exponent and rounds nothing.
    EXPECT_EQ(divided, undivided * 4096.0f);
}

TEST_F(Measurement, TheMiddleRangeUndoesItsDivider)
{
    boot(640000.0);
    // The port sees 640000 / 64 = 10000 Hz. The uncorrected clock takes 40 ppm and the wraps about
    // 15 ppm, both lowering the reading, so 60 ppm is just wide enough.
    EXPECT_NEAR(measureFrequency(INPUT_RANGE_MIDDLE), 640000.0, 640000.0 * 60e-6);
}

TEST_F(Measurement, ThePeriodCountCarriesIntoItsHighHalf)
{
    boot(20000.0, 0.0);
    counter::state.gateSeconds = 20.0f;
    const float reading = measureFrequency(INPUT_RANGE_LOW);
    // A count that lost its carries would be at most 65535, far below the 393216 asked for here.
    EXPECT_GE(recordOf(INPUT_RANGE_LOW).periods, 6u * 65536u);  // about 417,700 periods
    EXPECT_NEAR(reading, 20000.0, 20000.0 * 20e-6);
    expectHardwareAtRest();
}

TEST_F(Measurement, NoSignalGivesZeroAfterTheGateTime)
{
    boot(0.0);
    EXPECT_EQ(measureFrequency(INPUT_RANGE_HIGH), 0.0f);
    EXPECT_EQ(recordOf(INPUT_RANGE_HIGH).classicHz, 0.0);
    // With no edge to synchronise on, the wait itself ends after one gate time: 19 timer cycles,
    // about 1.044 s.
    EXPECT_NEAR(simulatedSeconds(), 19 * 65535 / 1193182.0, 0.01);
    expectHardwareAtRest();
}

TEST_F(Measurement, ASignalHighAtTheStartIsTimedFromALaterFallingEdge)
{
    boot(1000.0, 0.0);
    // Guards the test's premise: the simulated output first falls half a period in, at 0.5 ms, so
    // a read right after the boot finds it high.
    ASSERT_NE(pc->readPort(counter::state.statusPort) & platform::pc::STATUS_SIGNAL_UNDIVIDED, 0)
        << "the simulated signal should start high";
    const float reading = measureFrequency(INPUT_RANGE_LOW);
    EXPECT_NEAR(reading, 1000.0, 1000.0 * 20e-6);
}

// Seconds from the boot, used both for a signal that goes low and for one stuck high.
struct StopCase {
    const char* name;
    double stopSeconds;
};

class SignalStops : public Measurement, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SignalStops, GivesZeroWithinASecond)
{
    simSettings.signalStopSeconds = GetParam().stopSeconds;
    boot(1000.0);
    EXPECT_EQ(measureFrequency(INPUT_RANGE_LOW), 0.0f);
    // Periods counted before the signal vanished are dropped, so a partial count can't pass for a
    // result.
    EXPECT_EQ(recordOf(INPUT_RANGE_LOW).periods, 0u);
    // A stop before the usual end may still cost the full gate time, hence the maximum. For a stop
    // at 0.5 s the limit is 1.045 + 1.01 = 2.055 s.
    EXPECT_LT(simulatedSeconds(), std::max(GetParam().stopSeconds, 1.045) + 1.01);
    expectHardwareAtRest();
}

// At 1000 Hz the signal falls at 0.5 ms, 1.5 ms and so on: 0.0003 comes before the first fall, and
// 0.0012 between the first and the second.
INSTANTIATE_TEST_SUITE_P(AtAnyMoment, SignalStops,
                         ::testing::Values(StopCase{"before_the_start", 0.0},
                                           StopCase{"while_synchronising", 0.0003},
                                           StopCase{"before_the_timer_starts", 0.0012},
                                           StopCase{"mid_gate", 0.5},
                                           StopCase{"in_the_last_period", 1.0440}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Measurement, TheResultIsRoundedToAFloatAtEveryStoredStep)
{
    boot(1234.567);
    counter::state.correction = 1.0000123f;
    const float reading = measureFrequency(INPUT_RANGE_LOW);
    const std::uint32_t periods = recordOf(INPUT_RANGE_LOW).periods;
    // These steps repeat the counter's own narrowing: seconds to float, the reciprocal to float,
    // then the product in long double, rounded once. Merging or reordering them can change the
    // last bit, which the exact comparison would catch.
    const float seconds = static_cast<float>(static_cast<long double>(recordOf(INPUT_RANGE_LOW).ticks) * 8.38095e-07);
    const float perSecond = static_cast<float>(1.0L / seconds);
    EXPECT_EQ(reading, static_cast<float>(static_cast<long double>(periods) * perSecond * 1.0000123f));
}

// A signal stuck high from a given moment on: the simulated divider drives a
// stopped signal low, a real one may hold either level.
class StuckHighBus : public platform::Bus {
public:
    // Keeps a reference to the PC, which must outlive this bus; the moment is in picoseconds of
    // that PC's clock.
    StuckHighBus(platform::sim::SimulatedPc& pc, std::uint64_t fromPs) : pc_(pc), fromPs_(fromPs) {}
    std::uint8_t readPort(std::uint16_t port) override
    {
        // Taken before the read, because the read moves the clock: the access that crosses the
        // moment still shows the true level.
        const bool stuck = pc_.nowPs() >= fromPs_;
        const std::uint8_t value = pc_.readPort(port);
        // Forces the undivided signal's bit alone, so this bus suits measurements of the low
        // range; the divided inputs keep changing.
        return port == 0x379 && stuck ? value | platform::pc::STATUS_SIGNAL_UNDIVIDED : value;
    }
    void writePort(std::uint16_t port, std::uint8_t value) override { pc_.writePort(port, value); }
    std::uint16_t readBiosWord(std::uint16_t segment, std::uint16_t offset) override
    {
        return pc_.readBiosWord(segment, offset);
    }
    void disableInterrupts() override { pc_.disableInterrupts(); }
    void enableInterrupts() override { pc_.enableInterrupts(); }

private:
    platform::sim::SimulatedPc& pc_;
    std::uint64_t fromPs_;
};

class SignalStuckHigh : public Measurement, public ::testing::WithParamInterface<StopCase> {};

TEST_P(SignalStuckHigh, GivesZeroWithinASecond)
{
    boot(1000.0);
    StuckHighBus stuck(*pc, static_cast<std::uint64_t>(GetParam().stopSeconds * PS_PER_SECOND));
    platform::setBus(&stuck);
    EXPECT_EQ(measureFrequency(INPUT_RANGE_LOW), 0.0f);
    EXPECT_LT(simulatedSeconds(), std::max(GetParam().stopSeconds, 1.045) + 1.01);
    expectHardwareAtRest();
}

INSTANTIATE_TEST_SUITE_P(AtAnyMoment, SignalStuckHigh,
                         ::testing::Values(StopCase{"before_the_timer_starts", 0.0011},
                                           StopCase{"mid_gate", 0.5},
                                           StopCase{"as_the_gate_closes", 1.0458}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every port access of a measurement, with the interrupt flag at the time.
class RecordingBus : public platform::Bus {
public:
    explicit RecordingBus(platform::sim::SimulatedPc& pc) : pc_(pc) {}
    std::uint8_t readPort(std::uint16_t port) override
    {
        // Logged before the access is passed on, so the interrupt flag is the one in force when
        // the access begins.
        record(port, false, 0);
        return pc_.readPort(port);
    }
    void writePort(std::uint16_t port, std::uint8_t value) override
    {
        record(port, true, value);
        pc_.writePort(port, value);
    }
    std::uint16_t readBiosWord(std::uint16_t segment, std::uint16_t offset) override
    {
        return pc_.readBiosWord(segment, offset);
    }
    void disableInterrupts() override { pc_.disableInterrupts(); }
    void enableInterrupts() override { pc_.enableInterrupts(); }

    // The accesses other than status reads: a timer poll (latch, LSB, MSB)
    // as P, a run of several as P+, port 0x61 writes by their gate and
    // speaker bits.
    std::string outline() const
    {
        std::string text = outline_.str();
        // How many polls fit depends on timing, so runs are folded: "r61 P P P w61:0 " becomes
        // "r61 P+ w61:0 ". The loop ends because "P+ " no longer matches, and a lone P stays as it
        // is.
        for (std::size_t run; (run = text.find("P P ")) != std::string::npos;) {
            std::size_t end = run;
            while (text.compare(end, 2, "P ") == 0) end += 2;
            text.replace(run, end - run, "P+ ");
        }
        return text;
    }
    bool interruptsWereOffThroughout() const { return !accessWithInterruptsOn_; }

private:
    void record(std::uint16_t port, bool write, std::uint8_t value)
    {
        // Comes before the early returns, so status reads and poll bytes are checked too, though
        // the outline leaves them out. Once set, the flag stays set.
        if (pc_.interruptsEnabled()) accessWithInterruptsOn_ = true;
        if (port == 0x379 && !write) return;
        if (port == 0x43 && write && value == 0x84) {
            pollBytes_ = 2;
            outline_ << "P ";
            return;
        }
        // Absorbs the two data reads that belong to the latch just logged. A further read, or a
        // write such as the loading of the count, gets its own entry.
        if (port == 0x42 && !write && pollBytes_ > 0) {
            --pollBytes_;
            return;
        }
        outline_ << (write ? "w" : "r") << std::hex << port;
        // The conditional makes the byte an int, so it prints as a number and not as a character,
        // in the hex set above. Port 0x61 is cut to its two low bits, so the others can't affect
        // the comparison.
        if (write) outline_ << ':' << (port == 0x61 ? value & 0x03 : value);
        outline_ << ' ';
    }

    platform::sim::SimulatedPc& pc_;
    std::ostringstream outline_;
    int pollBytes_ = 0;
    bool accessWithInterruptsOn_ = false;
};

struct OrderCase {
    const char* name;
    double signalHz;
    std::optional<double> stopSeconds;
    std::string outline;
};

class PortAccessOrder : public Measurement, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PortAccessOrder, IsTheCountersWithInterruptsOff)
{
    simSettings.signalStopSeconds = GetParam().stopSeconds;
    boot(GetParam().signalHz);
    counter::state.gateSeconds = 0.1f;
    RecordingBus recording(*pc);
    platform::setBus(&recording);
    measureFrequency(INPUT_RANGE_LOW);
    EXPECT_TRUE(recording.interruptsWereOffThroughout());
    EXPECT_EQ(recording.outline(), GetParam().outline);
    expectHardwareAtRest();
}

// Gate and speaker off, the mode, then the count's two bytes: ff ff is 65535, the cycle length the
// time checks use. Entries end in a space, which the exact comparison needs.
constexpr const char* ARM = "r61 w61:0 w43:b4 w42:ff w42:ff ";

// The endings tell the cases apart: a complete run polls once more after closing the gate, a
// stopped one does not, and without a signal the second arming never comes.
INSTANTIATE_TEST_SUITE_P(
    Table, PortAccessOrder,
    ::testing::Values(
        // Arm, gate on, synchronise polling; arm again, keep the gate-on value,
        // start on a falling edge, keep the gate-off value; poll once a period;
        // stop on the last falling edge and poll once more.
        OrderCase{"whole_measurement", 1000.0, std::nullopt,
                  std::string(ARM).append("r61 w61:1 P+ ").append(ARM).append("r61 w61:1 r61 P+ w61:0 P ")},
        OrderCase{"no_signal", 0.0, std::nullopt, std::string(ARM).append("r61 w61:1 P+ r61 w61:0 ")},
        OrderCase{"signal_stops_mid_gate", 1000.0, 0.05,
                  std::string(ARM).append("r61 w61:1 P+ ").append(ARM).append("r61 w61:1 r61 P+ w61:0 ")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Measurement, CalibrationSetsTheCorrectionFromTheReference)
{
    // A reference that reads about 976.0 Hz at its input, against 976.5625 expected.
    simSettings.referenceHz = 976.0 * 1024.0;
    boot(1000.0, 0.0);
    counter::state.expectedReferenceHz = 1000000.0 / 1024.0;
    calibrateReference();
    EXPECT_NEAR(static_cast<float>(recordOf(INPUT_REFERENCE).classicHz), 976.0, 976.0 * 15e-6);
    // The reading is narrowed to float before the division and the quotient rounded once, as an
    // exact match requires. 976.5625 / 976 is 1.000576; the wraps make the reading about 15 ppm
    // low and the correction as much higher, within the 2e-5 below.
    EXPECT_EQ(counter::state.correction,
              static_cast<float>(976.5625L / static_cast<long double>(static_cast<float>(recordOf(INPUT_REFERENCE).classicHz))));
    EXPECT_NEAR(counter::state.correction, 1.000576, 2e-5);
    expectHardwareAtRest();
}

TEST_F(Measurement, TheFunctionLeavesTheStateAloneAndTheEntryPointKeepsItsRecord)
{
    boot(1234.567);
    counter::state.correction = 1.0000123f;
    counter::state.fitCorrection = 0.99999;
    const MeasurementRecord direct = measureInput(*pc, setupFor(INPUT_RANGE_LOW));
    EXPECT_EQ(direct.end, END_COMPLETE);
    EXPECT_EQ(recordOf(INPUT_RANGE_LOW), MeasurementRecord{});

    boot(1234.567);
    const float reading = measureFrequency(INPUT_RANGE_LOW);
    // Whole records match, clock stamps included, which needs a fresh boot and the same
    // corrections in both runs.
    EXPECT_EQ(recordOf(INPUT_RANGE_LOW), direct);
    EXPECT_EQ(reading, static_cast<float>(direct.classicHz));
}

TEST_F(Measurement, TheFunctionMeasuresOnTheBusItIsGiven)
{
    boot(0.0);
    // Keeps the first PC, which has no signal, alive while the next boot puts a second one in pc.
    const std::unique_ptr<platform::sim::SimulatedPc> inUse = std::move(pc);
    boot(1000.0, 0.0);
    platform::setBus(inUse.get());
    const MeasurementRecord record = measureInput(*pc, setupFor(INPUT_RANGE_LOW));
    EXPECT_EQ(record.end, END_COMPLETE);
    EXPECT_NEAR(record.classicHz, 1000.0, 1000.0 * 20e-6);
    // A single access through the installed bus would show here.
    EXPECT_EQ(inUse->portAccesses(), 0u);
    // inUse is destroyed when the test ends, so the bus in use goes back to the PC the fixture
    // holds.
    platform::setBus(pc.get());
}

TEST_F(Measurement, ACalibratedPassIsTheScreensCalibrationAndReading)
{
    boot(4433619.0, 40.0);
    const CalibratedPass pass =
        measureCalibrated(*pc, setupFor(INPUT_RANGE_HIGH), counter::state.expectedReferenceHz);

    // The second run must also take the reference first and the signal after it without a boot
    // between: the signal's record depends on the correction and on the clock time already spent.
    boot(4433619.0, 40.0);
    calibrateReference();
    const float reading = measureFrequency(INPUT_RANGE_HIGH);
    EXPECT_EQ(pass.reference, recordOf(INPUT_REFERENCE));
    EXPECT_EQ(pass.calibration.correction, counter::state.correction);
    EXPECT_EQ(pass.calibration.fitCorrection, counter::state.fitCorrection);
    EXPECT_EQ(pass.signal, recordOf(INPUT_RANGE_HIGH));
    EXPECT_EQ(static_cast<float>(pass.signal.classicHz), reading);
}

TEST_F(Measurement, CalibrationCorrectsTheClock)
{
    boot(1000.0, 40.0);
    calibrateReference();
    // The clock error and the wraps' extra ticks affect reference and signal alike, so the
    // correction cancels both; uncorrected they would come to some 55 ppm.
    EXPECT_NEAR(measureFrequency(INPUT_RANGE_LOW), 1000.0, 1000.0 * 8e-6);
}

TEST_F(Measurement, NoReferenceLeavesTheReadingUncorrected)
{
    simSettings.referenceHz = 0.0;
    boot(1000.0, 40.0);
    calibrateReference();
    EXPECT_EQ(counter::state.correction, 1.0f);
    const float uncorrected = measureFrequency(INPUT_RANGE_LOW);
    // A clock 40 ppm fast counts more ticks in the same time, which makes the signal seem slower,
    // hence the minus sign.
    EXPECT_NEAR(uncorrected, 1000.0 * (1 - 40e-6 - 15.26e-6 + 2.39e-6), 1000.0 * 6e-6);
}

TEST_F(Measurement, ANegativeReferenceMakesReadingsNegative)
{
    boot(1000.0);
    counter::state.expectedReferenceHz = -10000000.0 / 1024.0;
    calibrateReference();
    EXPECT_LT(counter::state.correction, 0.0f);
    // The sign comes from the expected value by way of the correction; the size stays as accurate
    // as with a positive reference. The tolerance is written from +1000 because it must not be
    // negative.
    EXPECT_NEAR(measureFrequency(INPUT_RANGE_LOW), -1000.0, 1000.0 * 8e-6);
}

}  // namespace
