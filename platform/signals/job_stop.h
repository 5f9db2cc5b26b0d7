// A job-control stop (Ctrl-Z, SIGTSTP) that a session took as data: the
// timer gate and speaker are turned off, then the process stops as stopped
// by SIGTSTP itself, so that the shell reports it so (status 148) and `fg`
// or SIGCONT continues it. The screen and the stream stop the same way.
#pragma once

namespace platform {

// Pauses the hardware and stops the whole process here; returns once it is
// continued. The signal, already taken (from a signal descriptor or by
// sigwait), is sent again to the calling thread with it unblocked there and
// its default action in place for that moment only.
void stopForJobControl();

}  // namespace platform
