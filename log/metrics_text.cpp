/*
 * Turns the run's pass counts and the latest reading into one text of metrics. metricsText escapes
 * the board and run labels once, then has each metric described and its samples appended to the
 * same string. countPass fills the counts beforehand, and both go through byFlag by position in
 * FLAG_NAMES, so a count and its flag word stay paired. Nothing is kept here between calls: the
 * caller owns the counts.
 */
#include "log/metrics_text.h"

#include <charconv>
#include <cmath>

namespace readinglog {

namespace {

// A label for the flag counter's passes without any flag.
constexpr std::string_view NO_FLAG = "none";

// The help text is written out as it stands, so it must hold no line end or backslash.
struct Metric {
    const char* name;
    const char* type;
    const char* help;
};

constexpr Metric FREQUENCY = {"lptfreq_frequency_hertz", "gauge",
                              "The latest reading as shown (after the offset), hertz."};
constexpr Metric UNCERTAINTY = {"lptfreq_uncertainty_hertz", "gauge",
                                "The stated standard uncertainty of the latest reading, as the log has it, hertz."};
constexpr Metric PASS = {"lptfreq_pass", "gauge", "The latest pass's number, as in the log: 1, 2, ... since the measurement started."};
constexpr Metric LAST_PASS = {"lptfreq_last_pass_timestamp_seconds", "gauge",
                              "When the latest pass's gate ended, seconds since the epoch."};
constexpr Metric PASS_FLAG = {"lptfreq_pass_flag", "gauge", "Whether the latest pass has the flag (1) or not (0)."};
constexpr Metric PASSES = {"lptfreq_passes_total", "counter",
                           "Passes since the run started with the flag (none: passes without any flag)."};

// Called once for each metric, ahead of its samples: the format allows one TYPE line per name, and
// it must come before them.
void describe(std::string& out, const Metric& metric)
{
    out += std::string("# HELP ") + metric.name + " " + metric.help + "\n";
    out += std::string("# TYPE ") + metric.name + " " + metric.type + "\n";
}

// One sample: the run's labels, then a flag's when `flag` is not empty.
void sample(std::string& out, const Metric& metric, const std::string& labels, std::string_view flag,
            const std::string& value)
{
    // `labels` must be escaped already and not empty, since the flag follows it after a comma:
    // board="sim",run="a" and a flag "x" give {board="sim",run="a",flag="x"}.
    out += metric.name;
    out += "{" + labels;
    if (!flag.empty()) out += ",flag=\"" + std::string(flag) + "\"";
    out += "} " + value + "\n";
}

void latestPassSeries(std::string& out, const std::string& labels, const LatestPass& latest)
{
    describe(out, FREQUENCY);
    sample(out, FREQUENCY, labels, "", sampleValue(latest.hz));
    describe(out, UNCERTAINTY);
    sample(out, UNCERTAINTY, labels, "", sampleValue(latest.uncertaintyHz));
    describe(out, PASS);
    sample(out, PASS, labels, "", std::to_string(latest.pass));
    describe(out, LAST_PASS);
    // Divided as a double, so the milliseconds survive: 1500 ms becomes 1.5.
    sample(out, LAST_PASS, labels, "", sampleValue(static_cast<double>(latest.gateEndMs) / 1000.0));
    describe(out, PASS_FLAG);
    // A flag that is not set gets a 0 sample too, so its series goes on instead of vanishing.
    for (const FlagName& name : FLAG_NAMES)
        sample(out, PASS_FLAG, labels, name.word, (latest.flags & name.flag) != 0 ? "1" : "0");
}

}  // namespace

// A pass with two named flags adds one to both of their counts, so the counts together can exceed
// the number of passes.
void countPass(PassCounts& counts, unsigned flags)
{
    if (flags == 0) ++counts.clean;
    for (std::size_t i = 0; i < FLAG_NAMES.size(); ++i)
        if ((flags & FLAG_NAMES[i].flag) != 0) ++counts.byFlag[i];
}

std::string escapedLabelValue(std::string_view value)
{
    std::string escaped;
    // One walk over the input, so a backslash added here is not escaped again: a"b becomes a\"b.
    for (char c : value) {
        if (c == '\\') escaped += "\\\\";
        else if (c == '"') escaped += "\\\"";
        else if (c == '\n') escaped += "\\n";
        else escaped += c;
    }
    return escaped;
}

std::string sampleValue(double value)
{
    // Handled first, because to_chars spells these values "nan" and "inf".
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    // Plain digits where they are few (10000000, 0.125), an exponent where
    // they would be many (1e-40); the shortest that reads back the same.
    char text[32];
    // Running out of room is the signal to change form: 1e-40 in plain digits needs 42 characters,
    // so this call fails and the next one writes the short form.
    auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (written.ec != std::errc{}) written = std::to_chars(text, text + sizeof text, value);
    // to_chars adds no terminating zero, so the string's end comes from the returned pointer.
    return written.ec == std::errc{} ? std::string(text, written.ptr) : "NaN";
}

std::string metricsText(const MetricsLabels& labels, const PassCounts& counts, const std::optional<LatestPass>& latest)
{
    const std::string runLabels =
        "board=\"" + escapedLabelValue(labels.board) + "\",run=\"" + escapedLabelValue(labels.run) + "\"";
    std::string out;
    if (latest) latestPassSeries(out, runLabels, *latest);
    describe(out, PASSES);
    sample(out, PASSES, runLabels, NO_FLAG, std::to_string(counts.clean));
    for (std::size_t i = 0; i < FLAG_NAMES.size(); ++i)
        sample(out, PASSES, runLabels, FLAG_NAMES[i].word, std::to_string(counts.byFlag[i]));
    return out;
}

}  // namespace readinglog
