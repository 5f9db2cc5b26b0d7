// What the stream mode tells the journal besides its lines: one line at the
// start with the run's settings, and a warning when the board begins to show
// no signal or no reference, with a word when it shows one again, once each
// time and not at every reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/message.h"
#include "state/counter_state.h"

namespace app {

// The settings the start-up line names.
struct StreamStart {
    std::string board;  // "sim" or "ports:0x378", as in the log
    double referenceHz = 0.0;
    int rangeIndex = 0;
    float gateSeconds = 0.0f;
    counter::ReadingKind reading = counter::READING_CLASSIC;
    std::string logPath;      // empty: no log
    std::string metricsPath;  // empty: no metrics file
    bool automaticRange = false;  // --range=auto: the range follows the signal
    std::uint16_t lptBase = 0;    // LPT1's base port (the board's data register); 0: not said
};

// "started: board sim, base 0x378, reference 10000000 Hz, range 2 (100 kHz - 80 MHz),
// gate 1 s, reading classic, log none, metrics none"; "range auto" where the
// range follows the signal.
std::string startLine(const StreamStart& start);

struct Notice {
    platform::Priority priority;
    std::string text;
};

// What the last passes showed: no signal, no reference.
struct BoardWatch {
    bool noSignal = false;
    bool noReference = false;
};

// The notices the flags of the next pass call for (measure::PassFlag bits),
// with `watch` brought up to date. An interrupted pass shows nothing of the
// board and changes nothing.
std::vector<Notice> boardNotices(BoardWatch& watch, unsigned flags);

}  // namespace app
