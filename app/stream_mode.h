// The stream mode (--stream): measures without a screen and writes the
// reading log's CSV to standard output, the header and then one line per
// reading, each written whole and at once, so that a pipe follows it live.
// Neither standard input nor standard output needs to be a terminal; the
// messages go to standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/run_settings.h"
#include "log/reading_log.h"

namespace app {

// The next pass, measured: with the automatic range the range for it (from
// `lastFlags`, the last pass's measure::PassFlag bits), then a calibration
// and the range's input (in fit mode one gate of both).
readinglog::PassReading measureStreamPass(std::uint32_t pass, unsigned lastFlags = 0);

// The whole run: start-up, the log (--log), `count` readings or until a
// signal ends it. Returns the exit status: 0 after the last reading or when
// the reader of the output went away, 1 after the usage line, 2 after a
// platform error or a failed write.
int runStream(int argc, const char* const* argv, const RunSettings& settings, std::optional<std::uint64_t> count);

}  // namespace app
