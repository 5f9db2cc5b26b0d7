// A timed input that lost periods in the joint gate disagrees with the more
// divided input counted beside it, however few it lost: both come from one
// divider chain, so between two edges of the slower one lie exactly half its
// ratio of the faster one's periods. The losses are made on the simulated PC
// by a bus that shows the timed input's level unchanged for whole periods.
#include "measure/fastest_input.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sim/simulated_pc.h"
#include "board_constants.h"

namespace {

using measure::InputKind;
using platform::sim::SimSettings;
using platform::sim::SimulatedPc;

using measuretest::STATUS_PORT;
using measuretest::EXPECTED_REFERENCE_HZ;
// The hidden stretch begins this long after the gate's interrupts go off:
// well inside a gate of one second, after the synchronisation.
constexpr std::uint64_t HIDE_AFTER_NS = 300'000'000;

// The simulated PC, but the status reads show `input` at the level it had
// when the hidden stretch began, for `periods` of its periods: the loop
// sees none of their edges, as a loop whose reads came too far apart would.
class HidingBus final : public platform::Bus {
public:
    HidingBus(const SimSettings& settings, InputKind input, std::uint32_t periods)
        : pc_(settings),
          mask_(measure::inputTable[input].statusMask),
          hiddenNs_(static_cast<std::uint64_t>(periods * (measure::inputTable[input].prescale / settings.signalHz) * 1e9))
    {
    }
    std::uint8_t readPort(std::uint16_t port) override
    {
        std::uint8_t value = pc_.readPort(port);
        const std::uint64_t now = pc_.clockNs();
        if (port != STATUS_PORT || hiddenNs_ == 0 || !started_ || now < startNs_ + HIDE_AFTER_NS ||
            now >= startNs_ + HIDE_AFTER_NS + hiddenNs_)
            return value;
        if (!frozen_) frozenLevel_ = value & mask_, frozen_ = true;
        return static_cast<std::uint8_t>((value & ~mask_) | frozenLevel_);
    }
    void writePort(std::uint16_t port, std::uint8_t value) override { pc_.writePort(port, value); }
    std::uint16_t readBiosWord(std::uint16_t segment, std::uint16_t offset) override
    {
        return pc_.readBiosWord(segment, offset);
    }
    void disableInterrupts() override
    {
        if (!started_) startNs_ = pc_.clockNs(), started_ = true;
        pc_.disableInterrupts();
    }
    void enableInterrupts() override { pc_.enableInterrupts(); }
    std::uint64_t clockNs() override { return pc_.clockNs(); }
    void pauseNs(std::uint64_t ns) override { pc_.pauseNs(ns); }

private:
    SimulatedPc pc_;
    std::uint8_t mask_;
    std::uint64_t hiddenNs_;
    bool started_ = false;
    std::uint64_t startNs_ = 0;
    bool frozen_ = false;
    std::uint8_t frozenLevel_ = 0;
};

struct LossCase {
    std::string name;
    InputKind range;
    InputKind input;  // the one timed
    double hz;
    std::uint32_t lostPeriods;
};

class LostPeriods : public ::testing::TestWithParam<LossCase> {};

// Without jitter, at the port's 1 us: every phase of the inputs timed here
// holds reads enough, so only the hidden periods are lost.
TEST_P(LostPeriods, MakeTheInputsDisagreeAndNoneElse)
{
    const LossCase& c = GetParam();
    SimSettings settings;
    settings.signalHz = c.hz;
    settings.speed = 0;
    HidingBus bus(settings, c.input, c.lostPeriods);
    measure::JointSetup setup{STATUS_PORT, c.range, c.input, 1.0f, EXPECTED_REFERENCE_HZ};
    setup.accessNs = 1000.0;
    setup.lastHz = c.hz;
    const measure::JointGate gate = measure::measureJointGate(bus, setup);
    ASSERT_EQ(gate.signal.end, counter::END_COMPLETE);
    EXPECT_EQ(gate.inputsAgree, c.lostPeriods == 0) << c.lostPeriods << " periods lost";
}

constexpr InputKind LOW = measure::INPUT_RANGE_LOW;
constexpr InputKind MIDDLE = measure::INPUT_RANGE_MIDDLE;
constexpr InputKind HIGH = measure::INPUT_RANGE_HIGH;

// Each pair the loop times, at the frequencies where the choice puts it
// (the bottom of a band, the last frequency before the next input),
// with none, one, two, a ratio's worth and many periods lost.
std::vector<LossCase> lossCases()
{
    struct Pair {
        const char* name;
        InputKind range, input;
        double hz;
    };
    const Pair pairs[] = {
        {"high_undivided_bottom", HIGH, LOW, 100000.0},  {"high_undivided_top", HIGH, LOW, 110000.0},
        {"high_div64_bottom", HIGH, MIDDLE, 112000.0},   {"high_div64_top", HIGH, MIDDLE, 7000000.0},
        {"middle_undivided_bottom", MIDDLE, LOW, 2000.0}, {"middle_undivided_top", MIDDLE, LOW, 110000.0},
        {"middle_own_top", MIDDLE, MIDDLE, 1000000.0},   {"low_own_top", LOW, LOW, 20000.0},
    };
    std::vector<LossCase> cases;
    for (const Pair& p : pairs)
        for (std::uint32_t lost : {0u, 1u, 2u, 64u, 1000u}) {
            if (p.hz < 10000.0 && lost == 1000u) continue;  // longer than the stretch left in the gate
            cases.push_back({std::string(p.name) + "_lost_" + std::to_string(lost), p.range, p.input, p.hz, lost});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, LostPeriods, ::testing::ValuesIn(lossCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
