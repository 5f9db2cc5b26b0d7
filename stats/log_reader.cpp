/*
 * Turns the text of a reading log into LogEntry values. readLog pulls lines under a byte limit and
 * hands each to a LogLineReader, which splits it at commas and either learns the column layout
 * from a header or uses the layout in force to fill an entry. That layout is the one state kept
 * between lines, so a header must come before the first pass. Failures travel back as message
 * text; readLog puts the line number in front and stops at the first one.
 */
#include "stats/log_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "log/reading_log_columns.h"
#include "platform/text/quoted_value.h"
#include "platform/text/utc_time.h"

namespace stats {

namespace {

// The columns the statistics need, found by name in the header.
enum Column : std::size_t { PASS, GATE_START, RANGE, GATE, SHOWN, FLAGS, NEEDED_COLUMNS };
using readinglog::READING_LOG_COLUMNS;
// In the order of Column: readHeader stores the place of NEEDED_NAMES[i] in at[i], and readEntry
// looks it up by the enumerator.
constexpr std::array<std::string_view, NEEDED_COLUMNS> NEEDED_NAMES = {
    READING_LOG_COLUMNS[readinglog::COLUMN_PASS],  READING_LOG_COLUMNS[readinglog::COLUMN_GATE_START],
    READING_LOG_COLUMNS[readinglog::COLUMN_RANGE], READING_LOG_COLUMNS[readinglog::COLUMN_GATE],
    READING_LOG_COLUMNS[readinglog::COLUMN_SHOWN], READING_LOG_COLUMNS[readinglog::COLUMN_FLAGS]};
// A line is taken for a header when its first field is exactly this name, so a header with the
// pass column elsewhere is not recognised.
constexpr std::string_view FIRST_COLUMN = READING_LOG_COLUMNS[readinglog::COLUMN_PASS];

#define COLUMN_NAME(column) READING_LOG_COLUMNS[readinglog::column]

// The column that keeps runs of the program apart, in logs that have it.
// The dead_time column's word for passes without dead time.
constexpr std::string_view DEAD_TIME_NONE = "none";
constexpr std::string_view RUN_COLUMN = READING_LOG_COLUMNS[readinglog::COLUMN_RUN];
constexpr std::size_t LINE_LIMIT = LOG_LINE_LIMIT;

enum class LineRead { Line, TooLong, End };

// The next line without its line end, read at most LINE_LIMIT bytes far.
LineRead readLine(std::istream& in, std::string& line)
{
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const auto next = buffer->sbumpc();
        if (next == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // A last line without its line end still counts as a line; the call after it finds
            // nothing and gives End.
            return line.empty() ? LineRead::End : LineRead::Line;
        }
        if (next == '\n') return LineRead::Line;
        // Tested after the line end, so a line of exactly LINE_LIMIT bytes passes and one more
        // byte gives TooLong. The rest of that line stays in the stream, so a further call would
        // begin in its middle.
        if (line.size() == LINE_LIMIT) return LineRead::TooLong;
        line.push_back(static_cast<char>(next));
    }
}

using Layout = LogLayout;
static_assert(LogLayout::NEEDED_COLUMNS == NEEDED_COLUMNS);

// The fields are views into the text of `line` and last only as long as it does. Empty fields are
// kept, so "7,,x" gives three, and even an empty line gives one. Quotes have no meaning here:
// every comma separates.
std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

std::string atLine(std::size_t lineNumber, const std::string& message)
{
    return "line " + std::to_string(lineNumber) + ": " + message;
}

// Columns after the first may stand in any order, and unknown ones only count towards fieldCount.
// A needed name that appears twice is taken at its first place, an optional one at its last. On an
// error the layout is left partly filled, and the caller drops it.
std::optional<std::string> readHeader(const std::vector<std::string_view>& fields, Layout& layout)
{
    layout.fieldCount = fields.size();
    for (std::size_t column = 0; column < NEEDED_COLUMNS; ++column) {
        std::size_t found = 0;
        while (found < fields.size() && fields[found] != NEEDED_NAMES[column]) ++found;
        if (found == fields.size()) return "the header has no column \"" + std::string(NEEDED_NAMES[column]) + "\"";
        layout.at[column] = found;
    }
    for (std::size_t found = 0; found < fields.size(); ++found) {
        if (fields[found] == RUN_COLUMN) layout.run = found;
        if (fields[found] == COLUMN_NAME(COLUMN_CLASSIC)) layout.classic = found;
        if (fields[found] == COLUMN_NAME(COLUMN_FITTED)) layout.fitted = found;
        if (fields[found] == COLUMN_NAME(COLUMN_OFFSET)) layout.offset = found;
        if (fields[found] == COLUMN_NAME(COLUMN_FITTED_UNCERTAINTY)) layout.uncertainty = found;
        if (fields[found] == COLUMN_NAME(COLUMN_DEAD_TIME)) layout.deadTime = found;
        if (fields[found] == COLUMN_NAME(COLUMN_REFERENCE_UNCERTAINTY)) layout.sharedReference = found;
        if (fields[found] == COLUMN_NAME(COLUMN_INPUT)) layout.input = found;
    }
    return std::nullopt;
}

// The whole field must be the number: from_chars skips no leading space, and a stop before the
// end, as on "12x", fails too. For a double it accepts "inf" and "nan", so callers that need a
// finite value test for that themselves.
template <typename T>
bool parseNumber(std::string_view text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc{} && stop == end;
}

// A finite number from an optional column; nothing without the column or the number.
std::optional<double> optionalNumber(const std::vector<std::string_view>& fields, std::optional<std::size_t> at)
{
    double value = 0.0;
    // The index is in range because readEntry has matched the field count to the header's before
    // this is reached.
    if (!at || !parseNumber(fields[*at], value) || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The reading the run showed, in double: the fitted or the classic reading
// plus the offset, whichever the shown float or double is; shown_hz itself
// in a log without those columns.
void takeShownReading(const std::vector<std::string_view>& fields, const Layout& layout, LogEntry& entry)
{
    const auto classic = optionalNumber(fields, layout.classic);
    const auto fitted = optionalNumber(fields, layout.fitted);
    const auto offset = optionalNumber(fields, layout.offset);
    entry.uncertaintyHz = optionalNumber(fields, layout.uncertainty);
    entry.sharedReferenceHz = optionalNumber(fields, layout.sharedReference);
    // Unless all three numbers are there and the shown one is finite, there is nothing to compare,
    // and shownHz stays as parsed.
    if (!classic || !fitted || !offset || !std::isfinite(entry.shownHz)) return;
    const double classicShown = std::fabs(*classic + *offset);
    const double fittedShown = std::fabs(*fitted + *offset);
    // The logged value only picks the nearer candidate, which then replaces it. With offset 0,
    // classic 1000.2, fitted 1000.4567 and shown 1000.46 the distances are 0.26 and 0.0033, so
    // shownHz becomes 1000.4567. A tie goes to the classic reading.
    entry.fittedReading = std::fabs(fittedShown - entry.shownHz) < std::fabs(classicShown - entry.shownHz);
    entry.shownHz = entry.fittedReading ? fittedShown : classicShown;
}

std::optional<std::string> notA(std::string_view what, std::string_view column, std::string_view text)
{
    return std::string(column) + " is not " + std::string(what) + ": " + platform::quotedValue(text);
}

std::optional<std::string> readEntry(const std::vector<std::string_view>& fields, const Layout& layout, LogEntry& entry)
{
    // Comes first because the layout's indexes were taken from a header of this many fields; a
    // shorter line would be read past its end.
    if (fields.size() != layout.fieldCount)
        return std::to_string(fields.size()) + " fields where the header names " + std::to_string(layout.fieldCount);
    const auto field = [&](Column column) { return fields[layout.at[column]]; };
    if (!parseNumber(field(PASS), entry.pass)) return notA("a pass number", NEEDED_NAMES[PASS], field(PASS));
    if (!parseNumber(field(RANGE), entry.rangeIndex)) return notA("a range index", NEEDED_NAMES[RANGE], field(RANGE));
    if (!parseNumber(field(GATE), entry.gateSeconds) || !std::isfinite(entry.gateSeconds))
        return notA("a number", NEEDED_NAMES[GATE], field(GATE));
    // Set before the shown reading is checked, as a value that is not finite passes only when
    // there are flags.
    entry.flags = std::string(field(FLAGS));
    if (layout.run) entry.run = std::string(fields[*layout.run]);
    if (layout.input) entry.input = std::string(fields[*layout.input]);
    entry.deadTimeFree = layout.deadTime && fields[*layout.deadTime] == DEAD_TIME_NONE;
    // An overflowed reading is logged as inf with its flag; flagged lines
    // are left out of the statistics.
    if (!parseNumber(field(SHOWN), entry.shownHz) || (!std::isfinite(entry.shownHz) && entry.flags.empty()))
        return notA("a number", NEEDED_NAMES[SHOWN], field(SHOWN));
    // Needs shownHz parsed already, since it chooses between the two readings by their distance
    // from it.
    takeShownReading(fields, layout, entry);
    const auto start = platform::parseUtcMilliseconds(field(GATE_START));
    if (!start) return notA("a UTC time", NEEDED_NAMES[GATE_START], field(GATE_START));
    entry.gateStartMs = *start;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> LogLineReader::read(std::string_view line, std::size_t lineNumber, LogEntry& entry,
                                               LogLine& kind)
{
    kind = LogLine::Blank;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // An empty line is where the counter ended a line that something
    // else had cut short: nothing to read.
    if (line.empty()) return std::nullopt;
    const std::vector<std::string_view> fields = splitFields(line);
    if (fields.front() == FIRST_COLUMN) {
        kind = LogLine::Header;
        // Starts from an empty layout, so that an optional column of the earlier header does not
        // linger when this one lacks it.
        layout_.emplace();
        auto error = readHeader(fields, *layout_);
        if (error) layout_.reset();
        return error;
    }
    if (!layout_) return std::string("not a reading log: it must begin with its header line");
    kind = LogLine::Entry;
    // Clears what an earlier line left when the caller passes the same entry again; optional
    // columns are not otherwise overwritten.
    entry = LogEntry{};
    entry.lineNumber = lineNumber;
    return readEntry(fields, *layout_, entry);
}

std::optional<std::string> readLog(std::istream& in, std::vector<LogEntry>& entries, std::size_t source)
{
    LogLineReader reader;
    std::string line;
    // Headers and blank lines are counted too, so the number in a message is the line's place in
    // the log.
    for (std::size_t lineNumber = 1;; ++lineNumber) {
        const LineRead read = readLine(in, line);
        if (read == LineRead::End) break;
        if (read == LineRead::TooLong)
            return atLine(lineNumber, "longer than " + std::to_string(LINE_LIMIT) + " bytes: not a log line");
        LogEntry entry;
        LogLine kind = LogLine::Blank;
        // Passes read before the bad line stay in `entries`.
        if (auto error = reader.read(line, lineNumber, entry, kind)) return atLine(lineNumber, *error);
        if (kind != LogLine::Entry) continue;
        entry.source = source;
        entries.push_back(std::move(entry));
    }
    return std::nullopt;
}

}  // namespace stats
