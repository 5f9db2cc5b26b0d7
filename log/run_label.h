// What every line of the reading log and the stream says about the run it
// belongs to, so that a line stands alone when logs are merged: the run's
// identifier, the reference argument and the board.
#pragma once

#include <cstdint>
#include <string>

namespace readinglog {

struct RunLabel {
    std::string run;          // unique to this run of the program: its start in UTC and the process id
    double referenceHz = 0.0;  // the reference argument, hertz
    std::string board;         // "sim", or "ports:" and LPT1's base in hexadecimal
};

extern RunLabel runLabel;

// "20260101T000000Z-4242": the start (UTC, ms since the epoch) to the second
// and the process id, which no other process has at that moment.
std::string runIdentifier(std::int64_t wallStartMs, long processId);

// Labels the run once start-up has found LPT1 at `lptBase` and read the
// reference argument, `referenceHz`, and the reading log has set the run's
// start. `board` is "sim" or "ports".
void labelRun(const std::string& board, double referenceHz, std::uint16_t lptBase);

}  // namespace readinglog
