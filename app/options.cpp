#include "app/options.h"

#include <getopt.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "state/counter_state.h"
#include "app/frequency_text.h"
#include "platform/decimal.h"
#include "platform/quoted_value.h"

namespace app {

namespace {

using counter::GATE_TIME_COUNT;
using counter::gateTimes;
using counter::RANGE_COUNT;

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
};

constexpr option LONG_OPTIONS[] = {
    {"board", required_argument, nullptr, OPTION_BOARD},   {"sim", required_argument, nullptr, OPTION_SIM},
    {"log", required_argument, nullptr, OPTION_LOG},       {"reading", required_argument, nullptr, OPTION_READING},
    {"range", required_argument, nullptr, OPTION_RANGE},   {"gate", required_argument, nullptr, OPTION_GATE},
    {"offset", required_argument, nullptr, OPTION_OFFSET}, {"stream", no_argument, nullptr, OPTION_STREAM},
    {"count", required_argument, nullptr, OPTION_COUNT},   {"help", no_argument, nullptr, OPTION_HELP},
    {"version", no_argument, nullptr, OPTION_VERSION},     {nullptr, 0, nullptr, 0},
};

// The ranges by index and by the lower edge of their band.
struct RangeName {
    std::string_view index;
    std::string_view lowerEdge;
};
constexpr RangeName RANGE_NAMES[RANGE_COUNT] = {{"0", "20"}, {"1", "2k"}, {"2", "100k"}};

int badValue(const char* option, const char* value, const char* expected)
{
    std::fprintf(stderr, "lptfreq: --%s: bad value %s (%s)\n", option, platform::quotedValue(value).c_str(), expected);
    return OPTIONS_BAD_VALUE;
}

std::optional<std::int16_t> rangeIndex(std::string_view text)
{
    for (std::int16_t index = 0; index < RANGE_COUNT; ++index)
        if (text == RANGE_NAMES[index].index || text == RANGE_NAMES[index].lowerEdge) return index;
    return std::nullopt;
}

// A gate time in seconds, written as any decimal number equal to one of the
// eight ("1", "1.0", "0.10").
std::optional<std::int16_t> gateIndex(const char* text)
{
    const char* end = text;
    const float seconds = static_cast<float>(platform::convertDecimal(text, &end));
    if (end == text || *end != '\0') return std::nullopt;
    for (std::int16_t index = 0; index < GATE_TIME_COUNT; ++index)
        if (gateTimes[static_cast<std::size_t>(index)] == seconds) return index;
    return std::nullopt;
}

std::optional<float> offsetHz(const char* text)
{
    const FrequencyText offset = readFrequency(text);
    if (*text == '\0' || !offset.notUnderstood.empty() || !std::isfinite(offset.hz) || std::fabs(offset.hz) > FLT_MAX)
        return std::nullopt;
    return static_cast<float>(offset.hz);
}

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
    switch (code) {
    case OPTION_BOARD: out.board = value; break;
    case OPTION_SIM: out.sim = value; break;
    case OPTION_LOG: out.log = value; break;
    case OPTION_READING: out.reading = value; break;
    case OPTION_RANGE:
        if (!(out.presets.rangeIndex = rangeIndex(value))) return badValue("range", value, "0, 1, 2 or 20, 2k, 100k");
        break;
    case OPTION_GATE:
        if (!(out.presets.gateIndex = gateIndex(value)))
            return badValue("gate", value, "seconds: 0.1, 0.2, 0.5, 1, 2, 5, 10 or 20");
        break;
    case OPTION_OFFSET:
        if (!(out.presets.offsetHz = offsetHz(value)))
            return badValue("offset", value, "hertz, a number with an optional Hz, kHz, MHz or GHz");
        break;
    case OPTION_STREAM: out.stream = true; break;
    case OPTION_COUNT:
        if (!(out.count = readingCount(value))) return badValue("count", value, "a whole number of readings, 1 or more");
        break;
    case OPTION_HELP: out.help = true; break;
    case OPTION_VERSION: out.version = true; break;
    default: return OPTIONS_USAGE;
    }
    return OPTIONS_READ;
}

int notUnderstood(const char* argument, int code)
{
    if (code == ':') std::fprintf(stderr, "lptfreq: %s needs a value\n", argument);
    else std::fprintf(stderr, "lptfreq: unknown option %s (lptfreq --help lists them)\n",
                      platform::quotedValue(argument).c_str());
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
    if (out.count && !out.stream) {
        std::fprintf(stderr, "lptfreq: --count: only with --stream\n");
        return OPTIONS_BAD_VALUE;
    }
    out.operands.push_back(argc > 0 ? argv[0] : "lptfreq");
    for (int i = next; i < argc; ++i) out.operands.push_back(argv[i]);
    return OPTIONS_READ;
}

}  // namespace app
