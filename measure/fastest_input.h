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

// The mean port access of a measurement on the machine's clock, ns, its
// pauses left out; 0 when it says nothing (no complete measurement).
double accessNsOf(const counter::MeasurementRecord& record);

// The input for a signal near `hz`, on a port whose accesses take `accessNs`;
// the range's own input when either is unknown (0) or no faster input is
// safe.
InputKind fastestInputFor(InputKind range, double hz, double accessNs);

// One gate of the fitted reading for `setup.range`: on the input chosen from
// the last reading of that range, and once more on the range's own input
// when the range's own input disagrees with the chosen one's count (the
// signal changed, and the chosen input lost edges).
JointGate measureFastestInput(platform::Bus& bus, JointSetup setup, const counter::MeasurementRecord& last);

// The screens' entry point in fit mode: one gate of the range `kind`, its
// reference combined with the run's last gates' (state.referenceHistory),
// keeping the signal's and the combined reference's records in
// state.measurements and the corrections in the state.
void measureJointly(InputKind kind);

}  // namespace measure
