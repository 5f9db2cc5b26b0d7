#include "platform/sim/timer_channel2.h"

#include <algorithm>

namespace platform::sim {

// A count written while the counter runs takes effect at its next reload;
// the reload is due once the clock reaches it.
std::uint64_t TimerChannel2::settle(std::uint64_t ps)
{
    const std::uint64_t tick = ticksBy(ps);
    if (reloadPending_ && tick >= reloadTick_) {
        loadTick_ = reloadTick_;
        cycleCount_ = countRegister_;
        reloadPending_ = false;
    }
    return tick;
}

// Mode 2 counts N, N-1, ..., 1 and reloads N on the next clock, so k ticks
// after a load it reads N - (k mod N). The load itself is not a decrement.
// With the gate low the counter holds; a count loaded while the gate is low
// holds at N.
std::uint32_t TimerChannel2::valueAt(std::uint64_t tick) const
{
    if (!armed_ || tick < loadTick_) return heldValue_;
    const std::uint64_t lastCounted = std::min(tick, std::max(stopTick_, loadTick_));
    return cycleCount_ - static_cast<std::uint32_t>((lastCounted - loadTick_) % cycleCount_);
}

void TimerChannel2::writeControl(std::uint8_t word, std::uint64_t ps)
{
    if ((word >> TIMER_SELECT_SHIFT) != TIMER_SELECT_CHANNEL2) return;
    const auto access = static_cast<std::uint8_t>((word >> TIMER_ACCESS_SHIFT) & TIMER_ACCESS_MASK);
    const std::uint64_t tick = settle(ps);
    if (access == TIMER_ACCESS_LATCH) {
        latch(tick);
        return;
    }
    // A control word stops the counter until a count is written, sets OUT
    // high, resets both byte flip-flops and discards a pending latch.
    heldValue_ = valueAt(tick);
    armed_ = false;
    reloadPending_ = false;
    access_ = access;
    writeHighNext_ = false;
    readHighNext_ = false;
    latched_ = false;
}

// A second latch command before the latched value has been read is ignored.
void TimerChannel2::latch(std::uint64_t tick)
{
    if (latched_) return;
    latched_ = true;
    latchedValue_ = static_cast<std::uint16_t>(valueAt(tick));
}

void TimerChannel2::writeCount(std::uint8_t byte, std::uint64_t ps)
{
    const std::uint64_t tick = settle(ps);
    switch (access_) {
    case TIMER_ACCESS_LSB:
        countWritten(byte, tick);
        break;
    case TIMER_ACCESS_MSB:
        countWritten(static_cast<std::uint32_t>(byte) << 8, tick);
        break;
    default:
        if (!writeHighNext_) {
            lowByteWritten_ = byte;
            writeHighNext_ = true;
            return;
        }
        writeHighNext_ = false;
        countWritten(lowByteWritten_ | (static_cast<std::uint32_t>(byte) << 8), tick);
        break;
    }
}

void TimerChannel2::countWritten(std::uint32_t count, std::uint64_t tick)
{
    countRegister_ = count == 0 ? TIMER_COUNT_ZERO : count;
    if (!armed_) {
        // The first count after a control word is loaded on the next clock.
        armed_ = true;
        cycleCount_ = countRegister_;
        loadTick_ = tick + 1;
        stopTick_ = gate_ ? NEVER_TICK : tick;
        return;
    }
    if (tick < loadTick_) {
        cycleCount_ = countRegister_;  // the load still to come takes the new count
        return;
    }
    if (!gate_) return;  // the next gate rising edge loads it
    const std::uint64_t elapsed = tick - loadTick_;
    reloadTick_ = loadTick_ + (elapsed / cycleCount_ + 1) * cycleCount_;
    reloadPending_ = true;
}

std::uint8_t TimerChannel2::readCount(std::uint64_t ps)
{
    const std::uint64_t tick = settle(ps);
    const std::uint16_t value = latched_ ? latchedValue_ : static_cast<std::uint16_t>(valueAt(tick));
    bool lastByte = true;
    std::uint8_t byte = 0;
    switch (access_) {
    case TIMER_ACCESS_LSB:
        byte = static_cast<std::uint8_t>(value & 0xFF);
        break;
    case TIMER_ACCESS_MSB:
        byte = static_cast<std::uint8_t>(value >> 8);
        break;
    default:
        byte = static_cast<std::uint8_t>(readHighNext_ ? value >> 8 : value & 0xFF);
        lastByte = readHighNext_;
        readHighNext_ = !readHighNext_;
        break;
    }
    if (lastByte) latched_ = false;
    return byte;
}

// Counting stops while the gate is low (the last tick counted is the one
// before it fell); a rising edge reloads the count on the next clock, so
// turning the gate on restarts the count rather than resuming it.
void TimerChannel2::setGate(bool high, std::uint64_t ps)
{
    if (high == gate_) return;
    const std::uint64_t tick = settle(ps);
    gate_ = high;
    reloadPending_ = false;
    if (!armed_) return;
    if (high) {
        heldValue_ = valueAt(tick);
        cycleCount_ = countRegister_;
        loadTick_ = tick + 1;
        stopTick_ = NEVER_TICK;
    } else {
        stopTick_ = tick;
    }
}

// Mode 2: OUT is high, low for the one clock in which the counter reads 1,
// and held high while the gate is low or no count has been loaded.
bool TimerChannel2::out(std::uint64_t ps)
{
    const std::uint64_t tick = settle(ps);
    if (!gate_ || !armed_ || tick < loadTick_) return true;
    return valueAt(tick) != 1;
}

}  // namespace platform::sim
