// The program losing the CPU once, in the middle of a gate (a stop by
// SIGSTOP or Ctrl-Z, a machine that takes the CPU away): at the first timer
// latch command 10 ms after the chosen gate opened, the clock jumps on by
// the stall while no port is read; the timer and the inputs go on meanwhile.
// The measurement screen opens the gate twice per measurement (to
// synchronise, then on the edge that starts the timed stretch), the
// reference first: the reference's timed gate is the second opening after
// start, the signal's the fourth.
#pragma once

#include <cstdint>

namespace platform::sim {

enum class StallIn : std::uint8_t { Reference, Signal };

class GateStall {
public:
    GateStall() = default;
    GateStall(std::uint64_t stallPs, StallIn where);

    // Every write of port 0x61's gate bit.
    void noteGate(bool on, std::uint64_t ps);
    // At a latch command at `ps`: the time lost there, once; else 0.
    std::uint64_t lostAt(std::uint64_t ps);

private:
    static constexpr std::uint64_t INTO_THE_GATE_PS = 10'000'000'000ULL;  // 10 ms

    std::uint64_t stallPs_ = 0;  // 0: no stall
    unsigned opening_ = 0;       // the gate opening inside which it comes
    unsigned openings_ = 0;
    bool gateOn_ = false;
    std::uint64_t dueFromPs_ = ~std::uint64_t{0};
};

}  // namespace platform::sim
