// Reads a reading log back: the header line names the columns (a later
// header, from an appended or concatenated log, names them again), every
// other line is one pass.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stats {

// Far longer than any line the counter writes (about 200 bytes): a longer
// one is not a log line, and is not read whole into memory to find that out.
inline constexpr std::size_t LOG_LINE_LIMIT = 4096;

struct LogEntry {
    std::size_t lineNumber = 0;  // in the log, from 1
    std::uint32_t pass = 0;
    std::int64_t gateStartMs = 0;  // UTC, ms since the epoch
    int rangeIndex = 0;
    double gateSeconds = 0.0;
    double shownHz = 0.0;        // the reading the run showed, in double (readingHz below where the log has it)
    bool fittedReading = false;  // shownHz is the fitted reading plus the offset, not the classic one
    std::optional<double> uncertaintyHz;  // the fitted reading's stated standard uncertainty, in logs that have it
    std::optional<double> sharedReferenceHz;  // the part of it a reference shared with the passes before gives,
                                              // in logs that have it
    std::string flags;  // the flag words; empty when the pass was sound
    std::string run;    // the program run the line came from; empty in a log without the column
    bool deadTimeFree = false;  // dead_time is none: the reference was counted in the signal's gate
    std::string input;          // the input timed (div1, div64, div4096); empty in a log without the column
    std::size_t source = 0;     // which of the logs read it came from, counted from 0 in the order read
};

// Where a header line put the columns.
struct LogLayout {
    static constexpr std::size_t NEEDED_COLUMNS = 6;  // pass, gate start, range, gate, shown reading, flags
    std::size_t fieldCount = 0;
    std::array<std::size_t, NEEDED_COLUMNS> at{};
    std::optional<std::size_t> run;
    std::optional<std::size_t> classic, fitted, offset, uncertainty, deadTime, input, sharedReference;  // in logs that have them
};

// What one line of a log was.
enum class LogLine { Header, Entry, Blank };

// Reads a log one line at a time, as a file that grows gives them: a header
// line sets the columns of the lines after it.
class LogLineReader {
public:
    // `line` without its line end (a '\r' before it is dropped). An Entry
    // fills `entry`. Returns what is wrong with a line that is not a log
    // line, without its number; after a header that cannot be read, every
    // line is wrong until the next header.
    std::optional<std::string> read(std::string_view line, std::size_t lineNumber, LogEntry& entry, LogLine& kind);
    // Forgets the header, as for a new file.
    void reset() { layout_.reset(); }

private:
    std::optional<LogLayout> layout_;
};

// Every pass of the log appended to `entries`, each marked as from
// `source`. Returns a message that begins with the line number ("line 7:
// ...") when a line is not a log line, lacks a column or holds something
// other than a number where one belongs.
std::optional<std::string> readLog(std::istream& in, std::vector<LogEntry>& entries, std::size_t source = 0);

}  // namespace stats
