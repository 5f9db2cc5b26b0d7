// The stream mode's way out. The ending signals (Ctrl-C, kill, hang-up, ...)
// are blocked in every thread and taken by one watcher thread, which waits
// until no line is being written, puts the hardware the way it is between
// measurements and ends the process: the reading in progress is dropped and
// no half line is left. A closed pipe is no signal here: a write to it fails
// with EPIPE, and the stream ends after its last whole line. The watcher
// also takes the job-control stop (SIGTSTP: the gate and speaker go off
// before the process stops, as on the screen) and SIGUSR1, which asks for
// the log to be reopened (platform/signals/log_reopen_request.h). The faults have
// the screen's handlers (platform/signals/fatal_signals.h).
#pragma once

#include <mutex>
#include <string>

namespace platform {

// The exit status after `signal`: 0 for SIGTERM (a service being stopped),
// 128 + the signal's number for the others (130 for Ctrl-C).
int streamExitStatus(int signal);

// Ends the stream after `signal`, as the watcher does: between lines, with
// the hardware safe, with streamExitStatus. For the pass loop, which ends
// on a signal the measuring thread noted (platform/signals/noted_ending_signal.h).
[[noreturn]] void endStream(int signal);

// Installs the fault handlers, takes SIGUSR1 for reopening the log, and
// blocks the signals in the calling thread (and so in every thread it starts
// later) until the watcher takes them. Called before the platform is set up,
// so that a signal during start-up (the timer check turns the gate bit on)
// waits for the watcher instead of ending the process with the bit on.
void holdStreamSignals();

// Blocks the signals in the calling thread (and so in every thread it starts
// later) and starts the watcher, which also takes any signal held since
// holdStreamSignals. Call once the bus is open, so that the
// watcher may use its ports. False with a message in `error` when it cannot.
bool startStreamSignalWatch(std::string& error);

// Held while a line is written; the watcher ends the process only between
// lines. A write that a stalled reader holds up for good (a full pipe) is
// waited for a while only: a pipe takes a line of the log whole or not at
// all, so none is cut even then.
std::timed_mutex& streamLineLock();

}  // namespace platform
