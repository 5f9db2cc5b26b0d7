// The program's start-up and end, apart from choosing the platform.
#pragma once

#include <cstdio>

#include "app/run_settings.h"
#include "platform/console.h"

namespace app {

inline constexpr int STARTUP_CONTINUE = -1;  // start-up passed: go on to the main menu
inline constexpr int EXIT_NORMAL = 0;
inline constexpr int EXIT_USAGE = 1;
inline constexpr int EXIT_PLATFORM_ERROR = platform::EXIT_PLATFORM_ERROR;

// The usage line and a blank line, on standard output (on standard error in
// the stream mode, whose standard output is the log's CSV).
void printUsage(std::FILE* out = stdout);

// Sets up the state, finds LPT1, puts the divider board's data lines high and
// checks the reference argument. Returns STARTUP_CONTINUE, or the exit
// status after the usage line on `usageOut` (or after a missing LPT1).
int startUp(int argc, const char* const* argv, std::FILE* usageOut = stdout);

// Start-up, then the presets, the reading log and the run's label: what
// every run does before it measures. Returns STARTUP_CONTINUE or the exit
// status (the usage line, if any, on `usageOut`).
int prepareRun(int argc, const char* const* argv, const RunSettings& settings, std::FILE* usageOut);

// The whole run on the bus and console in use: start-up, the console session,
// the main menu and the end. Returns the exit status. Without settings, those
// of the environment.
int runCounter(int argc, const char* const* argv);
int runCounter(int argc, const char* const* argv, const RunSettings& settings);

}  // namespace app
