// The verdict on one pass of the measurement screen, worked out from what
// its two measurements saw: one flag for each reason the reading is 0 or
// is not to be trusted. The screen, the reading log and any later reader
// take the same verdict from here.
#pragma once

#include "state/measurement_record.h"

namespace measure {

enum PassFlag : unsigned {
    FLAG_NO_SIGNAL = 1u << 0,     // no edge came: the reading is 0
    FLAG_STOPPED = 1u << 1,       // the signal stopped inside the gate: the reading is 0
    FLAG_NO_TIMER = 1u << 2,      // the timer never closed a gate: the reading is 0
    FLAG_UNDER_RANGE = 1u << 3,   // periods longer than a timer cycle: wraps were lost
    FLAG_OVER_RANGE = 1u << 4,    // edges faster than the status reads can follow
    FLAG_NO_REFERENCE = 1u << 5,  // no reference reading: the correction stayed 1
    FLAG_NOT_REALTIME = 1u << 6,  // the machine refused the real-time section
    FLAG_OVERFLOW = 1u << 7,      // the value shown is not finite (it overflowed a float): the screen says overflow
    FLAG_INTERRUPTED = 1u << 8,   // the program lost the CPU inside a gate: not a reading, not shown
};

// Whether the program lost the CPU inside this measurement's gate (stopped,
// or kept off it), judged on the machine's clock: a stretch between two
// polls longer than a timer cycle, where polls otherwise come at least twice
// a cycle (an input below its range has such stretches throughout; that is
// under-range). Periods and perhaps wraps went unseen, so the count and the
// time are not of the same stretch. A measurement that an ending signal cut
// short counts as interrupted too.
// Where the loop polls once in every period, a shorter loss shows as well: a
// stretch between polls of more than LOST_PERIOD_GAP periods held a whole
// period the loop never saw (a sound one is at most one and a half: a poll
// late in its high phase), so the count fell short of the time.
bool gateInterrupted(const counter::MeasurementRecord& record);

// Whether either gate of a pass was interrupted: the pass is then no reading.
bool passInterrupted(const counter::MeasurementRecord& signal, const counter::MeasurementRecord& reference);

// The flags of a pass from its signal's and its reference's measurements;
// `sectionsProtected` is false when either ran without the real-time section.
unsigned passFlags(const counter::MeasurementRecord& signal, const counter::MeasurementRecord& reference,
                   bool sectionsProtected);

// FLAG_OVERFLOW when the value shown is not finite, else 0.
unsigned shownValueFlags(double shownHz);

}  // namespace measure
