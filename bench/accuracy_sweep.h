// The accuracy sweep on the simulated PC: every range, every gate time,
// several frequencies per range, one reading each after calibration against
// an exact reference, on a PC whose timer clock runs 40 ppm fast. Shared by
// the accuracy benchmark's table and the README's accuracy chart.
#pragma once

#include <vector>

namespace bench {

inline constexpr double SWEEP_CLOCK_PPM = 40.0;  // how fast the simulated timer clock runs

struct AccuracyRow {
    int range;                  // the input range 0..2 (measure::InputKind)
    double gateSeconds;         // the gate time of the reading
    double trueHz;              // the signal the simulated PC produces
    double readingHz;           // the reading after calibration
    double errorPpm;            // (reading - true) / true
    double boundPpm;            // the method's bound for this reading
    double uncorrectedErrorPpm; // the error of a reading with the correction left at 1
};

// Runs the sweep, range by range, frequency by frequency, gate time by gate
// time. Leaves no bus set.
std::vector<AccuracyRow> runAccuracySweep();

}  // namespace bench
