/*
 * Gives the display back before writing, so that the message lands on the restored screen.
 */
#include "platform/io/platform_error_end.h"

#include <unistd.h>

#include "platform/console.h"
#include "platform/signals/exit_safety.h"
#include "platform/io/message.h"

namespace platform {

void endWithPlatformError(const char* message)
{
    if (consoleSet()) console().endSession();
    makeHardwareSafe();
    say(Priority::Error, message);
    // Runs no atexit handlers or static destructors and flushes no stdio buffers.
    _exit(EXIT_PLATFORM_ERROR);
}

}  // namespace platform
