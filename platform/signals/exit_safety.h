// The last thing done before the process ends in any way other than through
// the normal teardown (a signal, a fatal error): put the hardware the way it
// is between measurements. The port backend registers its action; the
// terminal presenter and the fatal-signal handlers run it.
#pragma once

namespace platform {

using HardwareSafetyAction = void (*)();

// Sets (or, with null, clears) the action. The action must be
// async-signal-safe and may run on any thread, also in the middle of a
// measurement.
void setHardwareSafetyAction(HardwareSafetyAction action);

// Runs the action, if any. Async-signal-safe.
void makeHardwareSafe();

// The same for a stop (Ctrl-Z) that the process comes back from: the gate
// and speaker go off, and later measurements may turn them on again.
void setHardwarePauseAction(HardwareSafetyAction action);
void pauseHardware();

}  // namespace platform
