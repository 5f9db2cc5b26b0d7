// lptfreq: a frequency counter on a divider board at the parallel port.
#include <cstdio>
#include <cstdlib>

#include "app/help_text.h"
#include "app/options.h"
#include "app/reading_setting.h"
#include "app/startup.h"
#include "app/stream_mode.h"
#include "log/pass_metrics.h"
#include "platform/io/message.h"
#include "platform/settings/setting_source.h"
#include "platform/io/standard_descriptors.h"
#include "program/setup.h"
#include "platform/signals/stream_signals.h"
#include "platform/text/version.h"

namespace {

// Shared by checkMetrics() and runSettings(), so the path that is checked comes from the same
// option and variable as the path that is used.
platform::SettingSource metricsSource(const app::Options& options)
{
    return {"LPTFREQ_METRICS", "--metrics", options.metrics};
}

// The settings of the run from the options and, where none was given, the
// environment.
app::RunSettings runSettings(const app::Options& options)
{
    // The presets must already hold what presetsFromEnvironment() adds, so main() calls this after
    // it.
    app::RunSettings settings = options.presets;
    const platform::SettingSource log{"LPTFREQ_LOG", "--log", options.log};
    settings.logPath = log.text();
    settings.logSetting = log.name();
    const platform::SettingSource metrics = metricsSource(options);
    settings.metricsPath = metrics.text();
    settings.metricsSetting = metrics.name();
    // Taken from the platform and not from options.board, so this runs once setUpPlatform() has
    // succeeded.
    settings.board = platform::onRealPorts() ? "ports" : "sim";
    return settings;
}

int chooseReading(const app::Options& options)
{
    const platform::SettingSource reading{"LPTFREQ_READING", "--reading", options.reading};
    // The parser is given app::chosenReading itself, so the choice does not travel in RunSettings.
    if (auto error = app::parseReadingSetting(reading.text().c_str(), app::chosenReading)) {
        platform::say(platform::Priority::Error, reading.renamed(*error));
        return app::EXIT_PLATFORM_ERROR;
    }
    return 0;
}

// A metrics file the node exporter would not read is a bad setting.
int checkMetrics(const app::Options& options)
{
    const platform::SettingSource metrics = metricsSource(options);
    if (auto error = readinglog::checkMetricsPath(metrics.text())) {
        platform::say(platform::Priority::Error, metrics.renamed(*error));
        return app::EXIT_PLATFORM_ERROR;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes before anything else opens a file: a new descriptor takes the lowest free number and
    // could land on a closed standard one.
    const platform::ClosedStandardDescriptors closed = platform::openClosedStandardDescriptors();
    app::Options options;
    // Any status but OPTIONS_READ ends the program with that status. The usage text goes to
    // standard error when the command line names the stream, whose lines belong on standard
    // output.
    if (const int status = app::readOptions(argc, argv, options); status != app::OPTIONS_READ) {
        if (status == app::OPTIONS_USAGE) app::printUsage(app::namesStream(argc, argv) ? stderr : stdout);
        return status;
    }
    // Help and version are answered before the settings are looked at, so a bad value in the
    // environment does not stop them.
    if (options.help) {
        app::printHelp(stdout);
        return app::EXIT_NORMAL;
    }
    if (options.version) {
        std::fputs(platform::versionText("lptfreq").c_str(), stdout);
        return app::EXIT_NORMAL;
    }
    if (options.stream && closed.output) {
        platform::say(platform::Priority::Error, "--stream: standard output is closed; the stream writes its lines there");
        return app::EXIT_PLATFORM_ERROR;
    }
    // These checks come before setUpPlatform(), so their early returns have nothing to tear down.
    if (const int status = chooseReading(options); status != 0) return status;
    if (const int status = checkMetrics(options); status != 0) return status;
    if (!app::presetsFromEnvironment(options.presets)) return app::EXIT_PLATFORM_ERROR;
    // Done before the platform is set up and the stream starts; the interactive counter does not
    // take this step.
    if (options.stream) platform::holdStreamSignals();
    const int platformStatus = platform::setUpPlatform({options.board, options.sim});
    if (platformStatus != 0) return platformStatus;
    const int operandCount = static_cast<int>(options.operands.size());
    const app::RunSettings settings = runSettings(options);
    // The status is kept and not returned at once, so that both modes pass through
    // tearDownPlatform() first.
    const int status = options.stream
                           ? app::runStream(operandCount, options.operands.data(), settings, options.count)
                           : app::runCounter(operandCount, options.operands.data(), settings);
    platform::tearDownPlatform();
    return status;
}
