/*
 * Closes the console session, makes the hardware safe, then prints the message and leaves by
 * _exit, which runs no destructors or atexit handlers.
 */
#include "platform/platform_error_end.h"

#include <unistd.h>

#include <cstdio>

#include "platform/console.h"
#include "platform/exit_safety.h"

namespace platform {

void endWithPlatformError(const char* message)
{
    if (consoleSet()) console().endSession();
    makeHardwareSafe();
    std::fprintf(stderr, "lptfreq: %s\n", message);
    std::fflush(stderr);
    _exit(EXIT_PLATFORM_ERROR);
}

}  // namespace platform
