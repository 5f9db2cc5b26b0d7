// The ending signals taken by the measuring thread itself while it measures
// at real-time priority (see platform/signals/noted_ending_signal.h): on one CPU, or
// with the kernel's real-time throttling off, the thread that takes the
// session's signals would not run until the gate is over.
#pragma once

#include <signal.h>

#include <array>

namespace platform::ports {

class MeasuringSignals {
public:
    // Unblocks the ending signals in the calling thread, with a handler that
    // only notes them; nothing once one is noted.
    void take();
    // Blocks them again, puts the dispositions back and sends on a signal
    // noted meanwhile. Safe to call when not taken.
    void giveBack();

private:
    bool taken_ = false;
    sigset_t previousMask_{};
    std::array<struct sigaction, _NSIG> previous_{};  // every signal number, SIGRTMAX included
};

}  // namespace platform::ports
