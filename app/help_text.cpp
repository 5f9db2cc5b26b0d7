/*
 * Holds the whole text that --help prints as one constant string and writes it to the stream the
 * caller picks. Nothing is assembled at run time: the option names, value lists and exit statuses
 * are typed in by hand, so they agree with the option table and the value parsers only as long as
 * both are edited together.
 */
#include "app/help_text.h"

namespace app {

namespace {

// The compiler joins the adjacent literals into one string, so each line carries its own newline,
// and a line left without it would run into the next. The gate times repeat GATE_VALUES, the
// ranges repeat RANGE_NAMES and the option names repeat LONG_OPTIONS; a new option or value needs
// its line here too. The descriptions are aligned with spaces.
constexpr const char* HELP =
    "usage: lptfreq [OPTION...] REFERENCE\n"
    "       lptfreq --stream [--count=N] [OPTION...] REFERENCE\n"
    "\n"
    "A frequency counter on a divider board at the parallel port. REFERENCE is\n"
    "the reference oscillator's frequency: a number, optionally with Hz, kHz,\n"
    "MHz or GHz and no space (10MHz, 10e6, 10000000).\n"
    "\n"
    "Options (each wins over its environment variable):\n"
    "  --board=sim|ports|ports:ADDRESS  the machine (LPTFREQ_BOARD)\n"
    "  --sim=SETTINGS         the simulated PC's key=value settings (LPTFREQ_SIM)\n"
    "  --log=FILE             append a CSV line per reading to FILE (LPTFREQ_LOG)\n"
    "  --reading=classic|fit  the reading shown (LPTFREQ_READING)\n"
    "  --metrics=FILE         Prometheus metrics rewritten after each pass\n"
    "                         (LPTFREQ_METRICS)\n"
    "  --range=0|1|2|auto     the first range, also by its lower edge: 20, 2k, 100k;\n"
    "                         auto: the range follows the signal (LPTFREQ_RANGE)\n"
    "  --gate=SECONDS         the first gate time: 0.1, 0.2, 0.5, 1, 2, 5, 10 or 20\n"
    "                         (LPTFREQ_GATE)\n"
    "  --offset=HZ            the first offset, hertz (LPTFREQ_OFFSET)\n"
    "  --stream               no screen: the log's CSV on standard output\n"
    "  --count=N              with --stream: end after N readings\n"
    "  --help                 this text\n"
    "  --version              the name and version\n"
    "\n"
    "Environment:\n"
    "  LPTFREQ_BOARD    sim (the default), ports or ports:ADDRESS (real hardware)\n"
    "  LPTFREQ_SIM      settings of the simulated PC, key=value separated by\n"
    "                   spaces or commas (signal, reference, clock-ppm, io-ns, ...)\n"
    "  LPTFREQ_LOG      a file to append one line per reading to\n"
    "  LPTFREQ_READING  classic (the default) or fit\n"
    "  LPTFREQ_METRICS  a file ending in .prom for the node exporter's textfile\n"
    "                   collector, rewritten with metrics after each pass\n"
    "  JOURNAL_STREAM   set by systemd: where it is standard error, messages carry\n"
    "                   their priority (<3>, <4>, <6>) and the stream says its\n"
    "                   settings at the start and warns of no signal or reference\n"
    "  LPTFREQ_RANGE, LPTFREQ_GATE, LPTFREQ_OFFSET  the first range, gate time and\n"
    "                   offset, as --range, --gate and --offset\n"
    "  ESCDELAY         milliseconds a lone Escape waits for the rest of a key\n"
    "  NO_COLOR         set and not empty: the screens in the terminal's own colours\n"
    "\n"
    "Exit status: 0 after End, the stream's last reading or a SIGTERM to the\n"
    "stream; 1 the usage line; 2 a platform error or a bad setting; 128+n ended\n"
    "by signal n (143 for SIGTERM on the screens).\n"
    "\n"
    "A reading that is not sound says why after its number: no signal, stopped,\n"
    "no timer, under range, over range, no reference or not real-time.\n"
    "\n"
    "The manual, the one reference of keys, settings and statuses: man lptfreq;\n"
    "the log's statistics: man lptfreq-stats.\n";

}  // namespace

// fputs writes the text as it stands, so a percent sign added to it needs no doubling, and it adds
// no newline: the one that ends HELP closes the output.
void printHelp(std::FILE* out) { std::fputs(HELP, out); }

}  // namespace app
