/*
 * Raises SIGTSTP under its default action, then blocks it again and restores the old action once
 * the process continues.
 */
#include "platform/signals/job_stop.h"

#include <pthread.h>
#include <signal.h>

#include "platform/signals/exit_safety.h"

namespace platform {

void stopForJobControl()
{
    pauseHardware();  // no timer gate or speaker left on while stopped
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    struct sigaction previous {};
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGTSTP, &standard, &previous);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    // Runs only after SIGCONT; blocking comes first, so the restored action meets no new SIGTSTP
    // here.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &previous, nullptr);
}

}  // namespace platform
