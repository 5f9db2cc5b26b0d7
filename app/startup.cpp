#include "app/startup.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "state/counter_state.h"
#include "platform/numbers/frequency_text.h"
#include "log/pass_metrics.h"
#include "app/options.h"
#include "log/reading_log.h"
#include "app/reading_setting.h"
#include "log/run_label.h"
#include "app/run_settings.h"
#include "platform/bus.h"
#include "platform/console.h"
#include "platform/io/message.h"
#include "platform/pc_hardware.h"
#include "platform/text/quoted_value.h"
#include "ui/main_menu.h"
#include "ui/screen_helpers.h"

namespace app {

namespace pc = platform::pc;
using counter::state;

namespace {

// The fastest a reference input can be counted at: its edges are seen by
// reads of the status port, which no PC makes ten million times a second.
constexpr double FASTEST_REFERENCE_INPUT_HZ = 1e7;

// The reference at its input, or 0 when the argument is missing or unusable:
// a value that is not finite or too large for a float would overflow the
// correction and every reading, and one so small that the correction (it
// over the measured input) is no normal float even against the fastest
// input would make every reading 0 or keep none of its digits. Text after
// the number that is not a unit is said on standard error.
double expectedReference(int argc, const char* argument)
{
    if (argc != 2) return 0.0;
    const platform::FrequencyText reference = platform::readFrequency(argument);
    if (!reference.notUnderstood.empty()) {
        platform::say(platform::Priority::Error, "reference frequency " + platform::quotedValue(argument) + ": " +
                                                     platform::quotedValue(reference.notUnderstood) +
                                                     " not understood (" + platform::FREQUENCY_FORMS + ")");
        return 0.0;
    }
    const double expected = reference.hz / pc::REFERENCE_DIVIDER;
    if (!std::isfinite(expected) || std::fabs(expected) > FLT_MAX) return 0.0;
    if (static_cast<float>(std::fabs(expected) / FASTEST_REFERENCE_INPUT_HZ) < FLT_MIN) return 0.0;
    return expected;
}

}  // namespace

void printUsage(std::FILE* out)
{
    // On standard error it is a message: in the journal, an error.
    if (out == stderr) {
        platform::sayUnnamed(platform::Priority::Error, "syntax: lptfreq reference frequency(Hz)\n");
        return;
    }
    std::fputs("syntax: lptfreq reference frequency(Hz)\n\n", out);
    std::fflush(out);
}

int startUp(int argc, const char* const* argv, std::FILE* usageOut)
{
    counter::resetCounterState();
    state.reading = chosenReading;
    const char* argument = argc >= 2 ? argv[1] : "";

    platform::Bus& bus = platform::bus();
    state.lptBase = bus.readBiosWord(pc::BIOS_DATA_SEGMENT, pc::BIOS_LPT1_BASE_OFFSET);
    state.statusPort = static_cast<std::uint16_t>(state.lptBase + pc::LPT_STATUS_OFFSET);
    if (state.lptBase == 0) {
        platform::say(platform::Priority::Error, "no parallel port LPT1 (the BIOS lists no base address for it)");
        return EXIT_PLATFORM_ERROR;
    }

    ui::resetScreen(25);
    std::snprintf(state.textBuffer, sizeof state.textBuffer, "LPT1 adress: %xH", static_cast<unsigned>(state.lptBase));
    ui::putText(10, 10, state.textBuffer);
    bus.writePort(static_cast<std::uint16_t>(state.lptBase + pc::LPT_DATA_OFFSET), pc::LPT_DATA_ALL_HIGH);

    state.expectedReferenceHz = expectedReference(argc, argument);
    if (state.expectedReferenceHz == 0.0) {
        platform::clearScreen();
        printUsage(usageOut);
        return EXIT_USAGE;
    }
    return STARTUP_CONTINUE;
}

int runCounter(int argc, const char* const* argv) { return runCounter(argc, argv, settingsFromEnvironment()); }

int prepareRun(int argc, const char* const* argv, const RunSettings& settings, std::FILE* usageOut)
{
    const int startStatus = startUp(argc, argv, usageOut);
    if (startStatus != STARTUP_CONTINUE) return startStatus;
    applyPresets(settings);
    // The reading log is opened once the argument is known good, before the
    // screen: a bad path ends the run here.
    const int logStatus =
        readinglog::openReadingLog(settings.logPath.c_str(), platform::bus().clockNs(), settings.logSetting.c_str());
    if (logStatus != 0) return logStatus;
    readinglog::labelRun(settings.board, state.expectedReferenceHz * pc::REFERENCE_DIVIDER, state.lptBase);
    if (const int metricsStatus = readinglog::openPassMetrics(settings.metricsPath, settings.metricsSetting.c_str());
        metricsStatus != 0) {
        readinglog::closeReadingLog();
        return metricsStatus;
    }
    return STARTUP_CONTINUE;
}

int runCounter(int argc, const char* const* argv, const RunSettings& settings)
{
    const int prepared = prepareRun(argc, argv, settings, namesStream(argc, argv) ? stderr : stdout);
    if (prepared != STARTUP_CONTINUE) return prepared;
    readinglog::holdPassMetricsMessages();  // said after the screen, not across it
    const int sessionStatus = platform::console().beginSession();
    if (sessionStatus != 0) {
        readinglog::closePassMetrics();
        readinglog::closeReadingLog();
        return sessionStatus;
    }

    ui::runMainMenu();

    state.screenColor = 0;
    state.textColor = 7;
    ui::resetScreen(25);
    platform::console().endSession();
    readinglog::closePassMetrics();
    // A log that stopped on a write error is said after the terminal is back.
    return readinglog::closeReadingLog() != 0 ? EXIT_PLATFORM_ERROR : EXIT_NORMAL;
}

}  // namespace app
