// The divider board on LPT1's status lines: the signal under test undivided,
// /64 and /4096, and the reference oscillator /1024. Each output is the top
// bit of a binary divider, a 50 % square wave that, like its input, is high
// in the first half of each of its periods counted from t = 0. So an output
// of frequency F falls at (i - 1/2) / F and rises at i / F (i = 1, 2, ...),
// and each output edge happens at an input edge (jitter included).
//
// Reading the status is a compare and a return: the board keeps the status
// byte and the first time at which any line can change, and recomputes both
// in closed form only when the clock reaches that time. A signal whose edges
// come about as often as the reads, or more often, would pass that time at
// nearly every read; its outputs are computed from its edge count at every
// read instead (a dense signal): a read one access after the last adds that
// access's edge count to the last one, any other divides. Both ways give the
// same levels at every picosecond.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "platform/pc_hardware.h"
#include "platform/sim/oscillator.h"

namespace platform::sim {

// Status bits 0-2 have no line on the board and read 1; bit 7 reads 0.
inline constexpr std::uint8_t STATUS_UNUSED_BITS_HIGH = 0x07;

// Input edges per output half-period: log2 of each divider's factor.
inline constexpr unsigned DIV64_SHIFT = 6;
inline constexpr unsigned DIV4096_SHIFT = 12;
inline constexpr unsigned DIV1024_SHIFT = 10;
static_assert((1u << DIV1024_SHIFT) == pc::REFERENCE_DIVIDER);

// A divider output's count of steps of 2^shift input edges, one output
// change each, and the time of the next step.
struct StepCount {
    std::uint64_t steps = 0;
    std::uint64_t nextPs = 0;
    bool counted = false;  // nothing is known before the first count
};

// From atPs on the signal under test is `signal`: a generator switched to
// another frequency. The dividers count on through the switch, so each
// output keeps its level until the new signal's edges have moved it; the
// new signal's first edge is its own next one after atPs.
struct SignalChange {
    std::uint64_t atPs;
    Oscillator signal;
};

class DividerBoard {
public:
    // The signal under test stops at signalStopPs (NEVER_PS: never); its three
    // outputs are low from then on, while the reference goes on.
    // NOTE: a real divider would keep the state it had when its input stopped;
    // the outputs go low so that a stopped signal reads the same whatever its phase.
    // readIntervalPs: about how often the status will be read (one port
    // access); it only chooses how the signal's outputs are kept.
    // `changes`: later frequencies of the signal, in the order of their times.
    DividerBoard(const Oscillator& signal, const Oscillator& reference, std::uint64_t signalStopPs,
                 std::uint64_t readIntervalPs, std::vector<SignalChange> changes = {});

    // The status register at time t; t must never go back.
    std::uint8_t status(std::uint64_t ps)
    {
        if (ps < nextChangePs_) return status_;
        if (ps < steppedReadsUntilPs_ && ps - lastReadPs_ == readIntervalPs_) return steppedRead(ps);
        return changedStatus(ps);
    }

private:
    std::uint8_t steppedRead(std::uint64_t ps);
    std::uint8_t changedStatus(std::uint64_t ps);
    std::uint8_t refresh(std::uint64_t ps);
    void refreshSignal(std::uint64_t ps);
    void takeSignal(const Oscillator& signal, std::uint64_t fromPs);
    void switchSignal();
    void refreshReference(std::uint64_t ps);
    std::uint64_t denseSignalEdges(std::uint64_t ps);
    std::uint8_t denseRead(std::uint64_t ps);
    static std::uint8_t signalBitsOf(std::uint64_t edges);
    std::uint8_t denseStatus(std::uint64_t edges) const;

    std::uint64_t nextChangePs_ = 0;         // no line changes before this
    std::uint8_t status_ = STATUS_UNUSED_BITS_HIGH;
    std::uint8_t signalBits_ = 0;            // the three signal outputs at the last refresh
    std::uint8_t referenceBits_ = 0;         // the reference output
    std::uint64_t signalNextPs_ = 0;         // next change of a signal output
    StepCount signalEdges_;                  // the undivided signal's (not for a dense signal)
    StepCount referenceHalfPeriods_;         // the reference output's
    Oscillator signal_;
    Oscillator reference_;
    std::uint64_t signalStopPs_;
    // The signal's edges before the present oscillator took over, less that
    // oscillator's own edges by then (modulo 2^64): added to its count, the
    // dividers' count of input edges.
    std::uint64_t edgeOffset_ = 0;
    std::vector<SignalChange> changes_;
    std::size_t nextChange_ = 0;
    std::uint64_t signalEndPs_;  // the present oscillator's end: the next change or the stop
    bool denseSignal_ = false;  // the signal's outputs are computed at every read
    // A dense signal's nominal edge count at its last read (its own
    // oscillator's, without edgeOffset_); a read one
    // readIntervalPs_ later adds the count over that interval to it.
    std::uint64_t lastReadPs_ = 0;
    QuotientRemainder lastNominal_{0, 0};
    std::uint64_t readIntervalPs_;
    QuotientRemainder nominalPerRead_{0, 0};
    // Until the reference output's next change or the signal's end, a
    // dense signal's read needs only its own outputs (see denseRead); an
    // unjittered one's, one interval after the last, only a step.
    std::uint64_t denseReadsUntilPs_ = 0;
    std::uint64_t steppedReadsUntilPs_ = 0;
};

// A divider output is high while its count of input edges, divided by the
// input edges per output half-period, is even: bits 0, 6 and 12 of the edge
// count, inverted, are the three outputs; each moves to its status bit.
// The status bits are side by side, so one multiplication gathers the three:
// its terms copy bit 0 to bit 12, bit 6 to bit 13 and bit 12 to bit 14,
// and the other six copies land on bits 2, 7, 8, 18, 19 and 24, clear of
// those and of each other, so nothing carries.
inline std::uint8_t DividerBoard::signalBitsOf(std::uint64_t edges)
{
    constexpr unsigned UNDIVIDED_BIT = std::countr_zero(pc::STATUS_SIGNAL_UNDIVIDED);
    constexpr unsigned DIV64_BIT = std::countr_zero(pc::STATUS_SIGNAL_DIV64);
    constexpr unsigned DIV4096_BIT = std::countr_zero(pc::STATUS_SIGNAL_DIV4096);
    static_assert(DIV64_BIT == UNDIVIDED_BIT + 1 && DIV4096_BIT == UNDIVIDED_BIT + 2);
    constexpr unsigned GATHERED_BIT = DIV4096_SHIFT;  // where bit 0 goes, the two others above it
    constexpr std::uint64_t OUTPUT_BITS = 1 | (std::uint64_t{1} << DIV64_SHIFT) | (std::uint64_t{1} << DIV4096_SHIFT);
    constexpr std::uint64_t GATHER = (std::uint64_t{1} << GATHERED_BIT) |
                                     (std::uint64_t{1} << (GATHERED_BIT + 1 - DIV64_SHIFT)) |
                                     (std::uint64_t{1} << (GATHERED_BIT + 2 - DIV4096_SHIFT));
    constexpr std::uint64_t SIGNAL_BITS =
        pc::STATUS_SIGNAL_UNDIVIDED | pc::STATUS_SIGNAL_DIV64 | pc::STATUS_SIGNAL_DIV4096;
    const std::uint64_t gathered = ((~edges & OUTPUT_BITS) * GATHER) >> (GATHERED_BIT - UNDIVIDED_BIT);
    return static_cast<std::uint8_t>(gathered & SIGNAL_BITS);
}

// The status at a dense read, from the signal's edge count then. It is
// kept nowhere: the refresh before it left nextChangePs_ at its own time
// + 1, which this read and every later one have passed, and the next
// refresh counts the signal's outputs afresh.
inline std::uint8_t DividerBoard::denseStatus(std::uint64_t edges) const
{
    return static_cast<std::uint8_t>(STATUS_UNUSED_BITS_HIGH | signalBitsOf(edges) | referenceBits_);
}

// The commonest read of a dense signal without jitter, in line: its count
// moves on by one interval's count.
inline std::uint8_t DividerBoard::steppedRead(std::uint64_t ps)
{
    lastNominal_ = signal_.nominalEdgesAfter(lastNominal_, nominalPerRead_);
    lastReadPs_ = ps;
    return denseStatus(lastNominal_.quotient + edgeOffset_);
}

}  // namespace platform::sim
