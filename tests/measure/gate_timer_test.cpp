/*
 * Drives the gate timer functions against scripted buses, so each latched count, and with it each
 * wrap, is chosen by the test. Arming starts the wrap counter and the last reading at 0xFFFF; each
 * poll then takes one prepared count, and a count higher than the last one is a wrap that lowers
 * the counter. The gate limit is the counter value at which the gate closes, and a limit of 0
 * marks it closed. Tests set the limit before arming, since arming leaves it alone.
 */
#include "measure/gate_timer.h"

#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bus.h"
#include "platform/pc_hardware.h"

namespace {

namespace pc = platform::pc;

// A bus whose timer hands out a prepared list of latched counts, one per
// latch command, LSB then MSB. Everything else reads 0.
class LatchedCountsBus : public platform::Bus {
public:
    explicit LatchedCountsBus(std::vector<std::uint16_t> counts) : counts_(counts.begin(), counts.end()) {}

    std::uint8_t readPort(std::uint16_t port) override
    {
        // With no latched bytes left the port reads 0, so a poll beyond the prepared list would
        // see a count of 0 rather than fail.
        if (port != pc::PORT_TIMER_CHANNEL2 || pendingBytes_.empty()) return 0;
        const std::uint8_t byte = pendingBytes_.front();
        pendingBytes_.pop_front();
        return byte;
    }
    void writePort(std::uint16_t port, std::uint8_t value) override
    {
        if (port == pc::PORT_TIMER_CONTROL && value == pc::TIMER_CHANNEL2_LATCH && !counts_.empty()) {
            // A latch replaces any unread bytes, and the low byte goes first: 0x8000 is read as
            // 0x00, then 0x80.
            pendingBytes_ = {static_cast<std::uint8_t>(counts_.front() & 0xFF), static_cast<std::uint8_t>(counts_.front() >> 8)};
            counts_.pop_front();
        }
    }
    std::uint16_t readBiosWord(std::uint16_t, std::uint16_t) override { return 0; }
    void disableInterrupts() override {}
    void enableInterrupts() override {}

private:
    std::deque<std::uint16_t> counts_;
    std::deque<std::uint8_t> pendingBytes_;
};

struct GateLimitCase {
    float gateSeconds;
    std::uint16_t gateLimit;
};

class GateLimit : public ::testing::TestWithParam<GateLimitCase> {};

TEST_P(GateLimit, FollowsFromTheGateTime)
{
    EXPECT_EQ(measure::gateLimitFor(GetParam().gateSeconds), GetParam().gateLimit);
}

// Each limit is 65535 less the gate time in timer cycles, rounded up. At about 1193182 ticks a
// second, 0.5 s is 596591 ticks or 9.1 cycles of 65536, so 10 wraps are needed and the limit is
// 65525.
INSTANTIATE_TEST_SUITE_P(AllGateTimes, GateLimit,
                         ::testing::Values(GateLimitCase{0.1f, 65533}, GateLimitCase{0.2f, 65531},
                                           GateLimitCase{0.5f, 65525}, GateLimitCase{1.0f, 65516},
                                           GateLimitCase{2.0f, 65498}, GateLimitCase{5.0f, 65443},
                                           GateLimitCase{10.0f, 65352}, GateLimitCase{20.0f, 65170}));

class GateTimerPoll : public ::testing::Test {
protected:
    // Arming sends no latch command, so the first prepared count is still there for the first
    // poll.
    void use(std::vector<std::uint16_t> counts)
    {
        bus_ = std::make_unique<LatchedCountsBus>(std::move(counts));
        measure::armGateTimer(*bus_, timer_);
    }
    void poll() { measure::pollGateTimer(*bus_, timer_); }

    std::unique_ptr<LatchedCountsBus> bus_;
    measure::GateTimer timer_;
};

TEST_F(GateTimerPoll, AFirstPollAfterArmingAndAnEqualReadingAreNoWrap)
{
    timer_.gateLimit = 65516;
    // The first count equals the 0xFFFF that arming stored, and the third equals the second. Only
    // a strictly higher count may be a wrap, so the elapsed ticks are 0xFFFF - 0x8000 = 0x7FFF.
    use({0xFFFF, 0x8000, 0x8000});
    for (int n = 0; n < 3; ++n) poll();
    EXPECT_EQ(timer_.wrapCounter, 0xFFFF);
    EXPECT_EQ(timer_.lastReading, 0x8000);
    EXPECT_EQ(measure::elapsedTicks(timer_), 0x7FFFu);
    EXPECT_EQ(timer_.gateLimit, 65516);
}

struct WrapCase {
    float gateSeconds;
    int wrapsToClose;
};

class GateCloses : public GateTimerPoll, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(GateCloses, AtTheWrapAskedForThenCountsOn)
{
    timer_.gateLimit = measure::gateLimitFor(GetParam().gateSeconds);
    const int wraps = GetParam().wrapsToClose;
    // Two polls per timer cycle: one low in the count, one just after the wrap.
    std::vector<std::uint16_t> counts;
    // Three cycles beyond the closing wrap show that the gate stays closed while the counter keeps
    // falling.
    for (int cycle = 0; cycle < wraps + 3; ++cycle) {
        counts.push_back(0x0100);
        counts.push_back(0xFF00);
    }
    use(counts);
    int wrapsSeen = 0;
    for (int cycle = 0; cycle < wraps + 3; ++cycle) {
        poll();
        poll();
        ++wrapsSeen;  // the second poll of every cycle sees the count higher
        if (wrapsSeen < wraps) {
            EXPECT_NE(timer_.gateLimit, 0) << "closed early, after wrap " << wrapsSeen;
        } else {
            EXPECT_EQ(timer_.gateLimit, 0) << "still open after wrap " << wrapsSeen;
        }
    }
    EXPECT_EQ(timer_.wrapCounter, 0xFFFF - wrapsSeen);
    // For the 0.1 s case, 2 + 3 = 5 wraps give 5 * 65536 + 255 = 327935 ticks.
    EXPECT_EQ(measure::elapsedTicks(timer_), static_cast<std::uint32_t>(wrapsSeen) * 65536u + (0xFFFF - 0xFF00));
}

INSTANTIATE_TEST_SUITE_P(ShortestAndLongest, GateCloses,
                         ::testing::Values(WrapCase{0.1f, 2}, WrapCase{1.0f, 19}, WrapCase{20.0f, 365}));

TEST_F(GateTimerPoll, ArmingProgramsChannel2AndTurnsGateAndSpeakerOff)
{
    // Recorded on a bus that remembers what was written, in order.
    struct RecordingBus : LatchedCountsBus {
        RecordingBus() : LatchedCountsBus({}) {}
        // All bits read as set, so the 0xFC written back proves that only the two lowest bits are
        // cleared and the others are kept.
        std::uint8_t readPort(std::uint16_t port) override { return port == pc::PORT_SYSTEM_CONTROL ? 0xFF : 0; }
        void writePort(std::uint16_t port, std::uint8_t value) override { writes.push_back({port, value}); }
        std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
    } recording;
    // Values left from an earlier run, which arming must overwrite.
    timer_.wrapCounter = 5;
    timer_.lastReading = 7;
    timer_.gateLimit = 65516;
    measure::armGateTimer(recording, timer_);
    // The order matters as much as the values: the gate goes off first, then the control byte,
    // then both bytes of the 0xFFFF count.
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> expected = {
        {0x61, 0xFC}, {0x43, 0xB4}, {0x42, 0xFF}, {0x42, 0xFF}};
    EXPECT_EQ(recording.writes, expected);
    EXPECT_EQ(timer_.wrapCounter, 0xFFFF);
    EXPECT_EQ(timer_.lastReading, 0xFFFF);
    EXPECT_EQ(timer_.gateLimit, 65516);  // set by the measurement, once for both of its arms
}

}  // namespace
