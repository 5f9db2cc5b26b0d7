/*
 * Turns the command line into an Options value: getopt_long recognises one long option at a time,
 * takeOption stores or parses its value, and what remains becomes the operands. The first fault
 * ends the reading with an exit status and leaves the result partly filled, so a caller must see
 * OPTIONS_READ before using it. The position is carried between steps by getopt's global optind,
 * which is reset at each call.
 */
#include "app/options.h"

#include <getopt.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "state/counter_state.h"
#include "app/preset_values.h"
#include "platform/numbers/decimal.h"
#include "platform/io/message.h"
#include "platform/text/quoted_value.h"

namespace app {

namespace {

// Starts above every character value, so no code can equal the '?' or ':' that getopt_long returns
// for a fault.
enum OptionCode : int {
    OPTION_BOARD = 256,
    OPTION_SIM,
    OPTION_LOG,
    OPTION_READING,
    OPTION_RANGE,
    OPTION_GATE,
    OPTION_OFFSET,
    OPTION_STREAM,
    OPTION_COUNT,
    OPTION_HELP,
    OPTION_VERSION,
    OPTION_METRICS,
};

// getopt_long also takes an unambiguous abbreviation, such as --bo for --board, so a new name can
// make a short form ambiguous. The null entry ends the table.
constexpr option LONG_OPTIONS[] = {
    {"board", required_argument, nullptr, OPTION_BOARD},   {"sim", required_argument, nullptr, OPTION_SIM},
    {"log", required_argument, nullptr, OPTION_LOG},       {"reading", required_argument, nullptr, OPTION_READING},
    {"range", required_argument, nullptr, OPTION_RANGE},   {"gate", required_argument, nullptr, OPTION_GATE},
    {"offset", required_argument, nullptr, OPTION_OFFSET}, {"stream", no_argument, nullptr, OPTION_STREAM},
    {"count", required_argument, nullptr, OPTION_COUNT},   {"help", no_argument, nullptr, OPTION_HELP},
    {"version", no_argument, nullptr, OPTION_VERSION},     {"metrics", required_argument, nullptr, OPTION_METRICS},
    {nullptr, 0, nullptr, 0},
};

int badValue(const char* option, const char* value, const char* expected)
{
    sayBadValue((std::string("--") + option).c_str(), value, expected);
    return OPTIONS_BAD_VALUE;
}

// For an unsigned type from_chars takes no sign or leading space; 10x fails because end stops at
// the x, and a number beyond 64 bits comes back as an error.
std::optional<std::uint64_t> readingCount(std::string_view text)
{
    std::uint64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || count == 0) return std::nullopt;
    return count;
}

// One option with its value into `out`; OPTIONS_READ or the exit status.
int takeOption(int code, const char* value, Options& out)
{
    // The parsed presets are assigned and tested in one step, an empty optional meaning a bad
    // value. An option given twice keeps its last value.
    switch (code) {
    case OPTION_BOARD: out.board = value; break;
    case OPTION_SIM: out.sim = value; break;
    case OPTION_LOG: out.log = value; break;
    case OPTION_READING: out.reading = value; break;
    case OPTION_RANGE:
        if (!(out.presets.range = rangePreset(value))) return badValue("range", value, RANGE_VALUES);
        break;
    case OPTION_GATE:
        if (!(out.presets.gateIndex = gatePreset(value))) return badValue("gate", value, GATE_VALUES);
        break;
    case OPTION_OFFSET:
        if (!(out.presets.offsetHz = offsetPreset(value))) return badValue("offset", value, OFFSET_VALUES);
        break;
    case OPTION_STREAM: out.stream = true; break;
    case OPTION_COUNT:
        if (!(out.count = readingCount(value))) return badValue("count", value, "a whole number of readings, 1 or more");
        break;
    case OPTION_HELP: out.help = true; break;
    case OPTION_VERSION: out.version = true; break;
    case OPTION_METRICS: out.metrics = value; break;
    default: return OPTIONS_USAGE;
    }
    return OPTIONS_READ;
}

int notUnderstood(const char* argument, int code)
{
    if (code == ':') platform::say(platform::Priority::Error, std::string(argument) + " needs a value");
    else platform::say(platform::Priority::Error,
                       "unknown option " + platform::quotedValue(argument) + " (lptfreq --help lists them)");
    return OPTIONS_USAGE;
}

bool isOption(const char* argument) { return std::strncmp(argument, "--", 2) == 0; }

}  // namespace

bool namesStream(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--stream") == 0) return true;
    return false;
}

int readOptions(int argc, char* const* argv, Options& out)
{
    out = Options{};
    opterr = 0;
    optind = 0;  // glibc: start afresh, also after an earlier call
    // "+": stop at the first argument that is not an option; ":": tell a
    // missing value from an unknown option. There are no short options.
    int next = 1;
    // getopt would take the minus of -1000000 for a short option, so isOption ends the loop before
    // getopt sees it. With --gate 0.5 10MHz, next goes from 1 to 3, and 10MHz becomes the operand
    // after the program name.
    while (next < argc && isOption(argv[next])) {
        const int code = getopt_long(argc, argv, "+:", LONG_OPTIONS, nullptr);
        if (code == -1) {  // "--": the arguments follow
            next = optind;
            break;
        }
        if (code == '?' || code == ':') return notUnderstood(argv[next], code);
        if (const int status = takeOption(code, optarg, out); status != OPTIONS_READ) return status;
        next = optind;
    }
    // Checked after the loop, so --count may stand before --stream.
    if (out.count && !out.stream) {
        platform::say(platform::Priority::Error, "--count: only with --stream");
        return OPTIONS_BAD_VALUE;
    }
    // The operands keep argv's shape, the name at index 0, and point into argv, which must outlive
    // them.
    out.operands.push_back(argc > 0 ? argv[0] : "lptfreq");
    for (int i = next; i < argc; ++i) out.operands.push_back(argv[i]);
    return OPTIONS_READ;
}

}  // namespace app
