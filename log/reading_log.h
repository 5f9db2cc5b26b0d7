// The reading log (LPTFREQ_LOG=FILE): one CSV line per pass of the
// measurement screen, appended and flushed between measurements, under a
// header line that names every column with its unit. Without the setting
// nothing is opened or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "state/measurement_record.h"

namespace readinglog {

// Everything one line says about a pass, gathered after its reading is shown.
struct PassReading {
    std::uint32_t pass = 0;               // 1, 2, ... since the measurement screen started
    std::int64_t gateStartMs = 0;         // UTC of the signal's timer start, ms since the epoch
    std::int64_t gateEndMs = 0;           // UTC of its stop
    int rangeIndex = 0;
    float gateSeconds = 0.0f;
    counter::MeasurementRecord reference;  // the calibration's measurement
    counter::MeasurementRecord signal;     // the range's measurement
    float correction = 1.0f;
    float offsetHz = 0.0f;
    double shownHz = 0.0;                  // the magnitude after the offset, as on the screen
    bool shownFitted = false;              // shownHz is the fitted reading's, in double (fit mode, a fit made)
    bool jointGate = false;                // the reference was counted in the signal's gate (fit mode): no dead time
    unsigned flags = 0;                    // measure::PassFlag bits
    std::string run;                       // the run's label (run_label.h)
    double referenceHz = 0.0;
    std::string board;
};

// Room for any line of the log, the line end not counted.
inline constexpr std::size_t LOG_LINE_SIZE = 512;

// The log while the program runs; `file` is null when logging is off or
// has stopped.
struct ReadingLog {
    std::FILE* file = nullptr;
    std::string path;                  // as given, for the messages
    std::int64_t wallStartMs = 0;      // UTC when the log was opened
    std::uint64_t clockStartNs = 0;    // the machine's clock at that moment
    std::uint64_t linesWritten = 0;    // readings written, the header not counted
    std::string stopReason;            // why writing failed; empty while it has not
    std::int64_t endAfterLastLine = -1;  // the file's size after the last line written; -1 when not a regular file
};

extern ReadingLog readingLog;

// Opens LPTFREQ_LOG's file for appending at start-up (`path` null or empty:
// logging stays off); the run's times are counted from now either way, now
// being `clockNowNs` on the machine's clock. The messages name the setting
// as `setting`. Returns 0, or 2 after a message on standard error.
int openReadingLog(const char* path, std::uint64_t clockNowNs, const char* setting = "LPTFREQ_LOG");

// Takes over an open stream as the log, writing the header if the stream
// is at its start; times are counted from `wallStartMs` at `clockStartNs`
// on the machine's clock. False (and the stream closed) when the header
// cannot be written; the reason is then in readingLog.stopReason.
bool beginReadingLog(std::FILE* file, const char* path, std::int64_t wallStartMs, std::uint64_t clockStartNs);

// The fitted reading's standard uncertainty as the log states it, hertz (0
// where no fit was possible); the same whichever reading is shown.
double statedUncertaintyHz(const PassReading& reading);

// The part of it the reference gives where fit mode combines it over the
// run's last gates, and so shares it with the passes before, hertz; 0 with
// a calibration pass's own reference, or without a fit.
double sharedReferenceUncertaintyHz(const PassReading& reading);
// Opens the log's file again by its name (after logrotate moved it away,
// SIGUSR1 in the stream mode) and writes on there: a new or empty file
// starts with the header. Between lines only. Where the name cannot be
// opened, says so on standard error and writes on to the file open. Does
// nothing while logging is off.
void reopenReadingLog();

// The flag words separated by blanks, into `out` (always terminated).
void formatFlags(unsigned flags, char* out, std::size_t size);

// One log line without its line end, into `out` (always terminated).
void formatLogLine(const PassReading& reading, char* out, std::size_t size);

// The header line without its line end, into `out` (always terminated).
void formatLogHeader(char* out, std::size_t size);

// Completes a pass's reading whose measured fields are filled: the run's
// label, and the UTC of the signal's gate; a gate without a timed stretch
// (the measurement failed before the timer started) is dated to
// `passEndNs`, the machine's clock as the pass ended.
void labelPassReading(PassReading& reading, std::uint64_t passEndNs);

// Whether a pass's reading goes anywhere: the log or the metrics file is open.
bool passesRecorded();

// Appends a line (without its line end) to the log; does nothing while
// logging is off. Called between measurements only.
void logLine(const char* line);

// Appends the line of a pass to the log and updates the metrics file; does
// nothing while both are off.
void recordPass(const PassReading& reading);

// Closes the log at the end of the run. Returns 0, or 2 after saying on
// standard error how many lines were written and why writing stopped.
int closeReadingLog();

}  // namespace readinglog
