// The measurement on the counter's state: each entry point takes the status
// port, gate time, corrections and reference from counter::state, measures
// on the bus in use, ends its gate on a noted ending signal, and keeps what
// it measured in the state. The measurement screen and the stream mode
// measure through these.
#pragma once

#include "measure/measurement.h"

namespace ui {

// Measures `kind` with the counter's corrections, keeps the record in
// state.measurements[kind] and returns its classic reading.
float measureFrequency(measure::InputKind kind);

// Measures the reference input with the clock taken as exact and sets
// state.correction and state.fitCorrection from it.
void calibrateReference();

// Fit mode: one gate of the range `kind`, its reference combined with the
// run's last gates' (state.referenceHistory), keeping the signal's and the
// combined reference's records in state.measurements and the corrections
// in the state.
void measureJointly(measure::InputKind kind);

}  // namespace ui
