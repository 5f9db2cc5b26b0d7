/*
 * Keeps two lock-free flags, one set for good, the other cleared when taken.
 */
#include "platform/signals/log_reopen_request.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> signalTaken{false};
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

}  // namespace

void takeLogReopenSignal() { signalTaken.store(true); }

bool logReopenSignalTaken() { return signalTaken.load(); }

void requestLogReopen() { requested.store(true); }

// Reads and clears in one step, so no request in between is lost; several merge into one.
bool takeLogReopenRequest() { return requested.exchange(false); }

}  // namespace platform
