#include "platform/sim/sim_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/pc_hardware.h"
#include "platform/text/quoted_value.h"
#include "platform/sim/exact_settings.h"

namespace platform::sim {

namespace {

namespace pc = platform::pc;

constexpr std::string_view SEPARATORS = " \t,";
// The most a PC's timer crystal is off, either way: good ones are within
// 100 ppm, and the simulated PC is meant to be one a user could own.
constexpr double MAX_CRYSTAL_PPM = 10000;

std::string quoted(std::string_view text) { return quotedValue(text); }

std::string badValue(std::string_view key, std::string_view value, std::string_view expected)
{
    return "LPTFREQ_SIM: bad value for " + std::string(key) + ": " + quoted(value) + " (" + std::string(expected) + ")";
}

// A finite decimal number, all of the text; an optional sign; no hexadecimal.
std::optional<double> parseDecimal(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// An unsigned integer, decimal or 0x hexadecimal, all of the text.
std::optional<std::uint64_t> parseUnsigned(std::string_view text)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

using Setter = std::optional<std::string> (*)(std::string_view key, std::string_view value, SimSettings& settings);

// A number within [low, high] (within (low, high) when `open`), or the error.
std::optional<std::string> readRange(std::string_view key, std::string_view text, double low, double high, bool open,
                                     const char* expected, double& out)
{
    const std::optional<double> value = parseDecimal(text);
    if (!value || (open ? !(*value > low && *value < high) : !(*value >= low && *value <= high)))
        return badValue(key, text, expected);
    out = *value;
    return std::nullopt;
}

std::optional<std::string> setSignal(std::string_view key, std::string_view text, SimSettings& settings)
{
    return readRange(key, text, 0, MAX_FREQUENCY_HZ, false, "Hz from 0 to 1e9", settings.signalHz);
}

std::optional<std::string> setReference(std::string_view key, std::string_view text, SimSettings& settings)
{
    return readRange(key, text, 0, MAX_FREQUENCY_HZ, false, "Hz from 0 to 1e9", settings.referenceHz);
}

std::optional<std::string> setClockPpm(std::string_view key, std::string_view text, SimSettings& settings)
{
    return readRange(key, text, -MAX_CRYSTAL_PPM, MAX_CRYSTAL_PPM, false, "ppm from -10000 to 10000",
                     settings.clockPpm);
}

// A crystal warming up after power-on changes by well under 0.01 ppm per
// second; a ppm per second is far beyond any, and keeps the timer counting
// forward for a million seconds when it slows.
std::optional<std::string> setClockDrift(std::string_view key, std::string_view text, SimSettings& settings)
{
    return readRange(key, text, -MAX_CLOCK_DRIFT_PPM_PER_S, MAX_CLOCK_DRIFT_PPM_PER_S, false, "ppm per second from -1 to 1",
                     settings.clockDriftPpmPerSecond);
}

// The counter gives up a wait for an edge after a million status reads; at
// 100 ns a read that is 0.1 s, longer than half a period of the slowest
// signal it measures (25 ms at 20 Hz). Faster accesses would make slow
// signals read as stopped.
constexpr double MIN_SETTING_IO_NS = 100.0;

std::optional<std::string> setIoNs(std::string_view key, std::string_view text, SimSettings& settings)
{
    return readRange(key, text, MIN_SETTING_IO_NS, MAX_SETTING_IO_NS, false, "ns from 100 to 5000", settings.ioNs);
}

std::optional<std::string> setIoJitterNs(std::string_view key, std::string_view text, SimSettings& settings)
{
    return readRange(key, text, 0, MAX_IO_JITTER_NS, false, "ns from 0 to 1e6", settings.ioJitterNs);
}

std::optional<std::string> setJitterNs(std::string_view key, std::string_view text, SimSettings& settings)
{
    return readRange(key, text, 0, MAX_JITTER_NS, false, "ns from 0 to 1e9", settings.jitterNs);
}

std::optional<std::string> setSignalStop(std::string_view key, std::string_view text, SimSettings& settings)
{
    double seconds = 0;
    if (auto error = readRange(key, text, 0, MAX_SIGNAL_STOP_SECONDS, false, "seconds from 0 to 1e6", seconds))
        return error;
    settings.signalStopSeconds = seconds;
    return std::nullopt;
}

// "SECONDS:HZ", later than the change before it; the key may be given again
// for each change.
std::optional<std::string> setSignalChange(std::string_view key, std::string_view text, SimSettings& settings)
{
    const char* expected = "SECONDS:HZ, seconds from 0 to 1e6 and later than the change before, Hz from 0 to 1e9";
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return badValue(key, text, expected);
    const std::optional<double> seconds = parseDecimal(text.substr(0, colon));
    const std::optional<double> hz = parseDecimal(text.substr(colon + 1));
    if (!seconds || !hz) return badValue(key, text, expected);
    const bool later = settings.signalChanges.empty() || *seconds > settings.signalChanges.back().atSeconds;
    const bool inRange = *seconds >= 0 && *seconds <= MAX_SIGNAL_STOP_SECONDS && *hz >= 0 && *hz <= MAX_FREQUENCY_HZ;
    if (!later || !inRange) return badValue(key, text, expected);
    if (settings.signalChanges.size() == MAX_SIGNAL_CHANGES) return badValue(key, text, "at most 64 changes");
    settings.signalChanges.push_back({*seconds, *hz});
    return std::nullopt;
}

std::optional<std::string> setStall(std::string_view key, std::string_view text, SimSettings& settings)
{
    double seconds = 0;
    if (auto error = readRange(key, text, 0, MAX_STALL_SECONDS, false, "seconds from 0 to 1000", seconds)) return error;
    settings.stallSeconds = seconds;
    return std::nullopt;
}

std::optional<std::string> setStallIn(std::string_view key, std::string_view text, SimSettings& settings)
{
    if (text != "reference" && text != "signal") return badValue(key, text, "reference or signal");
    settings.stallInSignal = text == "signal";
    return std::nullopt;
}

std::optional<std::string> setSpeed(std::string_view key, std::string_view text, SimSettings& settings)
{
    double speed = 0;
    const char* expected = "0, or from 1e-6 to 1e6";
    if (auto error = readRange(key, text, 0, MAX_SPEED, false, expected, speed)) return error;
    if (speed != 0 && speed < MIN_SPEED) return badValue(key, text, expected);
    settings.speed = speed;
    return std::nullopt;
}

// Below 0x100 the LPT registers would fall on the PC's own devices, among
// them the ports the counter drives (0x42, 0x43, 0x61): with the status
// register on the timer's data port the simulation reads nonsense.
bool plausibleLptBase(std::uint64_t base)
{
    if (base == 0) return true;  // no LPT1
    return base >= pc::LPT_LOWEST_PLAUSIBLE_BASE && base <= pc::LPT_HIGHEST_BASE;
}

std::optional<std::string> setLpt(std::string_view key, std::string_view text, SimSettings& settings)
{
    const std::optional<std::uint64_t> base = parseUnsigned(text);
    if (!base || !plausibleLptBase(*base)) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "a port from 0x%X to 0x%X; 0 = no LPT1",
                      static_cast<unsigned>(pc::LPT_LOWEST_PLAUSIBLE_BASE), static_cast<unsigned>(pc::LPT_HIGHEST_BASE));
        return badValue(key, text, expected);
    }
    settings.lptBase = static_cast<std::uint16_t>(*base);
    return std::nullopt;
}

std::optional<std::string> setSeed(std::string_view key, std::string_view text, SimSettings& settings)
{
    const std::optional<std::uint64_t> seed = parseUnsigned(text);
    if (!seed) return badValue(key, text, "an unsigned 64-bit integer");
    settings.seed = *seed;
    return std::nullopt;
}

struct Key {
    std::string_view name;
    Setter set;
};

constexpr Key KEYS[] = {
    {"signal", setSignal},       {"reference", setReference},     {"clock-ppm", setClockPpm},
    {"io-ns", setIoNs},          {"jitter-ns", setJitterNs},      {"signal-stop", setSignalStop},
    {"speed", setSpeed},         {"lpt", setLpt},                 {"seed", setSeed},
    {"io-jitter-ns", setIoJitterNs}, {"clock-drift-ppm-per-s", setClockDrift},
    {"stall-s", setStall},           {"stall-in", setStallIn},        {"signal-change", setSignalChange},
};

std::optional<std::string> applyPair(std::string_view pair, SimSettings& settings)
{
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || equals == 0)
        return "LPTFREQ_SIM: expected key=value, got " + quoted(pair);
    const std::string_view key = pair.substr(0, equals);
    for (const Key& known : KEYS) {
        if (known.name == key) return known.set(key, pair.substr(equals + 1), settings);
    }
    return "LPTFREQ_SIM: unknown setting " + quoted(key);
}

}  // namespace

std::optional<std::string> parseSimSettings(std::string_view text, SimSettings& settings)
{
    std::size_t position = 0;
    while ((position = text.find_first_not_of(SEPARATORS, position)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(SEPARATORS, position), text.size());
        if (auto error = applyPair(text.substr(position, end - position), settings)) return error;
        position = end;
    }
    return std::nullopt;
}

}  // namespace platform::sim
