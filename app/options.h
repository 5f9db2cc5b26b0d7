// The options before the reference argument. Each setting's option wins over
// its environment variable; the range, gate time and offset preset the first
// measurement. Only arguments that begin with "--" are options, so a
// negative reference ("-1000000") stays the argument it always was, and
// without options the command line is exactly the one argument.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/run_settings.h"

namespace app {

struct Options {
    std::optional<std::string> board;    // --board, over LPTFREQ_BOARD
    std::optional<std::string> sim;      // --sim, over LPTFREQ_SIM
    std::optional<std::string> log;      // --log, over LPTFREQ_LOG
    std::optional<std::string> reading;  // --reading, over LPTFREQ_READING
    std::optional<std::string> metrics;  // --metrics, over LPTFREQ_METRICS
    RunSettings presets;                 // --range, --gate, --offset (their variables and the log come later)
    bool stream = false;                 // --stream: no screen, the log's lines on standard output
    std::optional<std::uint64_t> count;  // --count: readings the stream ends after
    bool help = false;                   // --help
    bool version = false;                // --version
    std::vector<const char*> operands;   // the program name, then every argument after the options
};

// Exit statuses of the command line's faults.
inline constexpr int OPTIONS_USAGE = 1;      // an unknown option, or one without its value
inline constexpr int OPTIONS_BAD_VALUE = 2;  // a value the option does not take
inline constexpr int OPTIONS_READ = -1;      // all was read: go on

// Reads the options into `out`. Returns OPTIONS_READ, or the exit status
// after a message on standard error naming the option.
int readOptions(int argc, char* const* argv, Options& out);

// Whether "--stream" is among the arguments, wherever it stands: then the
// usage goes to standard error, whatever made it due, so that it never
// lands in the CSV a pipe reads.
bool namesStream(int argc, const char* const* argv);

}  // namespace app
