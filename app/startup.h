// The program's start-up and end, apart from choosing the platform.
#pragma once

#include "platform/console.h"

namespace app {

inline constexpr int STARTUP_CONTINUE = -1;  // start-up passed: go on to the main menu
inline constexpr int EXIT_NORMAL = 0;
inline constexpr int EXIT_USAGE = 1;
inline constexpr int EXIT_PLATFORM_ERROR = platform::EXIT_PLATFORM_ERROR;

// Sets up the state, finds LPT1, puts the divider board's data lines high and
// checks the reference argument. Returns STARTUP_CONTINUE, or the exit
// status after the usage line (or after a missing LPT1).
int startUp(int argc, const char* const* argv);

// The whole run on the bus and console in use: start-up, the console session,
// the main menu and the end. Returns the exit status.
int runCounter(int argc, const char* const* argv);

}  // namespace app
