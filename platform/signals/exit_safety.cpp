/*
 * Keeps two callbacks, for ending and for pausing, in lock-free atomics that signal handlers can
 * read.
 */
#include "platform/signals/exit_safety.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<HardwareSafetyAction> safetyAction{nullptr};
std::atomic<HardwareSafetyAction> pauseAction{nullptr};
static_assert(std::atomic<HardwareSafetyAction>::is_always_lock_free, "read from signal handlers");
}  // namespace

void setHardwareSafetyAction(HardwareSafetyAction action) { safetyAction.store(action); }

void makeHardwareSafe()
{
    // Loaded once, so clearing the action between the test and the call cannot lead to a null
    // call.
    if (HardwareSafetyAction action = safetyAction.load()) action();
}

void setHardwarePauseAction(HardwareSafetyAction action) { pauseAction.store(action); }

void pauseHardware()
{
    if (HardwareSafetyAction action = pauseAction.load()) action();
}

}  // namespace platform
