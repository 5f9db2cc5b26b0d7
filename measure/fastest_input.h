// The input the fitted reading times: the least divided one whose periods
// leave the counting loop enough status reads to see every edge, among the
// selected range's own input and those less divided than it.
#pragma once

#include <cstdint>

#include "measure/joint_gate.h"
#include "measure/measurement.h"
#include "state/measurement_record.h"

namespace measure {

// Port accesses a period must span at the least: between two status reads of
// the joint loop lie at most one timer poll (three accesses) and the read,
// so a phase of four accesses can pass unseen; twice that for the two
// phases, and an eighth more for accesses that vary. The loop's pause, less
// than an access, comes after the read that follows a poll: that gap, a read
// and the pause, stays below two accesses. The wait before a poll takes
// only what a period leaves beyond these.
inline constexpr double MIN_ACCESSES_PER_CHOSEN_PERIOD = 9.0;

// What the last gate of a range tells of the port and of the signal's edges
// for the next one's choice.
struct PortSpread {
    double accessNs = 0.0;      // the mean port access, its pauses left out; 0: not known
    double variationNs = 0.0;   // how far a phase may fall short of what the mean allows, ns
    std::uint16_t lostDivider = 0;  // inputs this divided or less lost edges (0: none)
};

// The mean port access of a measurement on the machine's clock, ns, its
// pauses left out; 0 when it says nothing (no complete measurement).
double accessNsOf(const counter::MeasurementRecord& record);

// The spread a joint gate's record shows: its mean access, how much longer
// than the mean rule's MIN_ACCESSES_PER_CHOSEN_PERIOD / 2 accesses a phase
// must last to hold a read where the gaps between reads and the edges vary
// as they did there (margins in fastest_input.cpp), and the divider that
// lost edges; nothing known without a complete joint gate.
PortSpread portSpreadOf(const counter::MeasurementRecord& record);

// Whether an input whose period is `periodNs` leaves every phase a status
// read on a port of `port`'s spread.
bool followable(double periodNs, const PortSpread& port);

// The input for a signal near `hz`, on a port of `port`'s spread; the
// range's own input when its frequency or access is unknown (0). The least
// divided input more divided than port.lostDivider that is followable;
// where the range's own input is followable on its mean access but not on
// its spread, or lost edges, the next more divided one; else the range's
// own (a signal above its range, which the over-range flag shows).
InputKind fastestInputFor(InputKind range, double hz, const PortSpread& port);

// The input for `hz` on accesses of `accessNs` without spread.
inline InputKind fastestInputFor(InputKind range, double hz, double accessNs)
{
    return fastestInputFor(range, hz, PortSpread{accessNs, 0.0, 0});
}

// One gate of the fitted reading for `setup.range`: on the input chosen from
// the last reading of that range, and once more on a more divided input
// when the chosen one lost edges (the next more divided input disagrees
// with its count): the range's own where a less divided one was chosen, the
// next beyond it where the range's own was followable on its mean access.
// The record keeps the divider that lost edges, so the next gates choose
// beyond it, and says whether the input it was read on lost edges.
JointGate measureFastestInput(platform::Bus& bus, JointSetup setup, const counter::MeasurementRecord& last);

}  // namespace measure
