/*
 * Turns the command line into a StatsOptions, or into a sentence saying what is wrong with it.
 * parseStatsOptions copies the arguments into a writable argv, lets getopt_long walk it and hands
 * each result to takeOption, which stores a value or returns a message. What is left from optind
 * on are the logs, and the rules between options come last, when both sides are known. The walk
 * runs on getopt's globals, so their reset has to stay ahead of the first call.
 */
#include "stats/stats_options.h"

#include <getopt.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/numbers/frequency_text.h"

namespace stats {

namespace {

// Above every character, so that no short option is taken for one of these.
enum OptionId { NOMINAL = 256, SVG, FOLLOW, HELP, VERSION };

// With a null flag pointer getopt_long returns the last field, the id that takeOption switches on.
// The row of nulls ends the table.
const option LONG_OPTIONS[] = {
    {"nominal", required_argument, nullptr, NOMINAL},
    {"svg", required_argument, nullptr, SVG},
    {"follow", no_argument, nullptr, FOLLOW},
    {"help", no_argument, nullptr, HELP},
    {"version", no_argument, nullptr, VERSION},
    {nullptr, 0, nullptr, 0},
};

// Names an option from the id in optopt: 257 is in the table and gives "--svg", while any other id
// is taken as a character, so 'x' gives "-x".
std::string optionName(int id)
{
    for (const option& o : LONG_OPTIONS)
        if (o.name != nullptr && o.val == id) return std::string("--") + o.name;
    return "-" + std::string(1, static_cast<char>(id));
}

// A frequency as the counter's arguments take it ("10MHz", "4433619").
std::optional<double> positiveFrequency(const char* text)
{
    // Any text left in notUnderstood refuses the whole argument. isnormal also turns away zero,
    // infinity and NaN, which leaves negative numbers to the last test.
    const platform::FrequencyText frequency = platform::readFrequency(text);
    // Normal only: a subnormal frequency (5e-324) would make every fraction infinite.
    if (!frequency.notUnderstood.empty() || !std::isnormal(frequency.hz) || frequency.hz <= 0.0) return std::nullopt;
    return frequency.hz;
}

// One option getopt_long returned; `word` is the argument it came from.
std::optional<std::string> takeOption(int id, const char* value, const char* word, StatsOptions& options)
{
    switch (id) {
    case NOMINAL:
        options.nominalHz = positiveFrequency(value);
        if (!options.nominalHz)
            return "--nominal: not a positive frequency: \"" + std::string(value) + "\" (" + platform::FREQUENCY_FORMS + ")";
        return std::nullopt;
    case SVG:
        // "--svg=" counts as a value for getopt_long, an empty one, so it has to be refused here.
        if (*value == '\0') return "--svg needs a value";
        options.svgPath = value;
        return std::nullopt;
    case FOLLOW: options.follow = true; return std::nullopt;
    case HELP: options.help = true; return std::nullopt;
    case VERSION: options.version = true; return std::nullopt;
    // The id of the option that lacks its value is in optopt: a closing "--svg" leaves 257 there.
    case ':': return optionName(optopt) + " needs a value";
    default:
        // An option that takes no value given one, or one not known at all.
        if (optopt >= NOMINAL && optopt <= VERSION) return optionName(optopt) + " takes no value";
        // An unknown short option leaves its character in optopt; an unknown long one leaves 0,
        // and the word itself is quoted instead.
        if (optopt != 0) return "unknown option \"" + optionName(optopt) + "\"";
        return "unknown option \"" + std::string(word) + "\"";
    }
}

}  // namespace

std::optional<std::string> parseStatsOptions(const std::vector<std::string>& arguments, StatsOptions& options)
{
    // getopt_long starts at argv[1], so a program name goes in front. argv points into these
    // strings, so words must not change once the pointers are taken.
    std::vector<std::string> words{"lptfreq-stats"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());
    // getopt's indices into argv: from 1 up to argc.
    auto word = [&](int index) { return argv[static_cast<std::size_t>(index)]; };

    optind = 0;  // glibc: start afresh, as for a new command line
    opterr = 0;  // the messages are ours
    // The lone ":" declares no short options and makes a missing value come back as ':' instead of
    // '?'.
    for (int id; (id = getopt_long(argc, argv.data(), ":", LONG_OPTIONS, nullptr)) != -1;) {
        if (auto error = takeOption(id, optarg != nullptr ? optarg : "", word(optind - 1), options)) return error;
        // "--help --bogus" therefore shows the help, while "--bogus --help" is an error.
        if (options.help || options.version) return std::nullopt;
    }
    // By default getopt_long moves the logs behind the options, keeping their order.
    for (int i = optind; i < argc; ++i) {
        if (std::string_view(word(i)) == "-" && std::count(options.logPaths.begin(), options.logPaths.end(), "-") != 0)
            return "standard input (\"-\") given more than once";
        options.logPaths.emplace_back(word(i));
    }
    if (options.follow && options.svgPath) return "--follow shows the log on the terminal: no --svg with it";
    if (options.follow && options.logPaths.size() > 1) return "--follow follows one log";
    return std::nullopt;
}

// A new option needs a row in LONG_OPTIONS, a case in takeOption and its lines here.
std::string statsHelpText()
{
    return std::string(STATS_USAGE_LINE) +
           "\n"
           "The statistics of a reading log of lptfreq, from the LOG files or, without\n"
           "them or with \"-\", from standard input, on standard output. Several files are\n"
           "read in the order given as one log (rotated logs oldest first, such as\n"
           "readings.csv.2.gz readings.csv.1 readings.csv); gzip-compressed ones too.\n"
           "\n"
           "  --nominal HZ   the frequency the signal should have, as the counter's argument\n"
           "                 (10MHz, 4433619): the mean's offset from it in ppm, and the\n"
           "                 fractional figures as fractions of it\n"
           "  --svg FILE     also write the readings and their Allan deviations as SVG\n"
           "  --follow       instead, a live full-screen view of the log as it grows\n"
           "                 (q leaves, ? shows the keys); with \"-\" the keys come from\n"
           "                 the terminal: lptfreq --stream ... | lptfreq-stats --follow -\n"
           "  --help         show this help and end\n"
           "  --version      show the version and end\n"
           "\n"
           "Settings: none from the environment; lptfreq writes the log to the file that\n"
           "LPTFREQ_LOG names.\n"
           "Exit status: 0 done, 1 a wrong command line, 2 a log that cannot be read or a\n"
           "chart that cannot be written.\n"
           "The manual: man lptfreq-stats; the log's columns and flags:\n"
           "/usr/share/doc/lptfreq/docs/logging.md.\n";
}

}  // namespace stats
