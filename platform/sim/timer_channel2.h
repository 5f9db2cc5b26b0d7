// Channel 2 of the 8254 interval timer: control word, count and latch, the
// LSB/MSB byte flip-flops, the gate and OUT, in mode 2 (rate generator).
// Nothing ticks: the channel keeps the clock tick at which its count was last
// loaded and computes its value and OUT from the clock when it is accessed.
// Ticks are numbered from t = 0 on one exact rate, so tick k is at the same
// picosecond however the channel was used before.
//
// NOTE: only mode 2 is modelled; a control word for any other mode sets up
// mode 2. BCD counting is taken as binary. Read-back commands and control
// words for channels 0 and 1 are ignored, as are those channels. Until it is
// first programmed the channel reads 0 (undefined on real hardware).
#pragma once

#include <cstdint>

#include "platform/sim/clock_drift.h"
#include "platform/sim/exact_rate.h"

namespace platform::sim {

// Control word fields.
inline constexpr unsigned TIMER_SELECT_SHIFT = 6;      // bits 7-6: counter select
inline constexpr std::uint8_t TIMER_SELECT_CHANNEL2 = 2;
inline constexpr unsigned TIMER_ACCESS_SHIFT = 4;      // bits 5-4: access mode
inline constexpr std::uint8_t TIMER_ACCESS_MASK = 0x03;
inline constexpr std::uint8_t TIMER_ACCESS_LATCH = 0;  // latch command
inline constexpr std::uint8_t TIMER_ACCESS_LSB = 1;    // low byte only
inline constexpr std::uint8_t TIMER_ACCESS_MSB = 2;    // high byte only
inline constexpr std::uint8_t TIMER_ACCESS_LSB_MSB = 3;  // low byte, then high byte

// A count of 0 means 65536 in binary counting.
inline constexpr std::uint32_t TIMER_COUNT_ZERO = 0x10000;

class TimerChannel2 {
public:
    explicit TimerChannel2(ExactRate ticksPerPs, ClockDrift drift = {}) : ticksPerPs_(ticksPerPs), drift_(drift) {}

    // Clock ticks since t = 0.
    std::uint64_t ticksBy(std::uint64_t ps) const { return ticksPerPs_.countBy(drift_.warpedPs(ps)); }

    void writeControl(std::uint8_t word, std::uint64_t ps);  // port 0x43
    void writeCount(std::uint8_t byte, std::uint64_t ps);    // port 0x42
    std::uint8_t readCount(std::uint64_t ps);                // port 0x42
    void setGate(bool high, std::uint64_t ps);
    bool out(std::uint64_t ps);

private:
    std::uint64_t settle(std::uint64_t ps);
    std::uint32_t valueAt(std::uint64_t tick) const;
    void countWritten(std::uint32_t count, std::uint64_t tick);
    void latch(std::uint64_t tick);

    ExactRate ticksPerPs_;
    ClockDrift drift_;
    std::uint8_t access_ = TIMER_ACCESS_LSB_MSB;
    bool armed_ = false;          // a count has been written since the last control word
    std::uint32_t countRegister_ = TIMER_COUNT_ZERO;  // the count last written
    std::uint32_t cycleCount_ = TIMER_COUNT_ZERO;     // the count the counter runs with
    std::uint64_t loadTick_ = 0;  // the tick at which cycleCount_ was (or will be) loaded
    std::uint64_t stopTick_ = NEVER_TICK;  // the last tick counted before the gate went low
    std::uint32_t heldValue_ = 0;  // what the counter reads until loadTick_
    bool reloadPending_ = false;  // a count written while counting waits for the next reload
    std::uint64_t reloadTick_ = 0;
    bool gate_ = false;
    bool writeHighNext_ = false;  // write flip-flop: the next count byte is the MSB
    std::uint8_t lowByteWritten_ = 0;
    bool readHighNext_ = false;   // read flip-flop: the next byte read is the MSB
    bool latched_ = false;        // the output latch holds latchedValue_
    std::uint16_t latchedValue_ = 0;
};

}  // namespace platform::sim
