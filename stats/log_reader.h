// Reads a reading log back: the header line names the columns (a later
// header, from an appended or concatenated log, names them again), every
// other line is one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace stats {

struct LogEntry {
    std::size_t lineNumber = 0;  // in the log, from 1
    std::uint32_t pass = 0;
    std::int64_t gateStartMs = 0;  // UTC, ms since the epoch
    int rangeIndex = 0;
    double gateSeconds = 0.0;
    double shownHz = 0.0;        // the reading the run showed, in double (readingHz below where the log has it)
    bool fittedReading = false;  // shownHz is the fitted reading plus the offset, not the classic one
    std::optional<double> uncertaintyHz;  // the fitted reading's stated standard uncertainty, in logs that have it
    std::string flags;  // the flag words; empty when the pass was sound
    std::string run;    // the program run the line came from; empty in a log without the column
    bool deadTimeFree = false;  // dead_time is none: the reference was counted in the signal's gate
    std::size_t source = 0;     // which of the logs read it came from, counted from 0 in the order read
};

// Every pass of the log appended to `entries`, each marked as from
// `source`. Returns a message that begins with the line number ("line 7:
// ...") when a line is not a log line, lacks a column or holds something
// other than a number where one belongs.
std::optional<std::string> readLog(std::istream& in, std::vector<LogEntry>& entries, std::size_t source = 0);

}  // namespace stats
