#include "platform/terminal/fatal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/exit_safety.h"

namespace platform::terminal {

namespace {

constexpr int SIGNAL_EXIT_BASE = 128;
constexpr std::array<int, 7> FATAL_SIGNALS = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
constexpr std::size_t RESTORE_LIMIT = 512;

// Written before `ready` is set, read only after; never freed.
char restoreSequence[RESTORE_LIMIT];
std::size_t restoreLength = 0;
termios savedModes{};
std::atomic<bool> ready{false};
std::atomic<bool> installed{false};
std::array<struct sigaction, FATAL_SIGNALS.size()> previous{};

void writeAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = write(fd, bytes, size);
        if (done <= 0) return;
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
}

void onFatalSignal(int signal)
{
    makeHardwareSafe();
    if (ready.exchange(false)) {
        writeAll(STDOUT_FILENO, restoreSequence, restoreLength);
        tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
    }
    _exit(SIGNAL_EXIT_BASE + signal);
}

}  // namespace

void prepareFatalRestore(const termios& shellModes, const char* const* sequences, int count)
{
    ready = false;
    savedModes = shellModes;
    restoreLength = 0;
    for (int i = 0; i < count; ++i) {
        if (sequences[i] == nullptr) continue;
        const int written = std::snprintf(restoreSequence + restoreLength, sizeof restoreSequence - restoreLength,
                                          "%s", sequences[i]);
        // A sequence that does not fit whole is left out.
        if (written < 0 || restoreLength + static_cast<std::size_t>(written) >= sizeof restoreSequence) {
            restoreSequence[restoreLength] = '\0';
            continue;
        }
        restoreLength += static_cast<std::size_t>(written);
    }
    ready = true;
}

void forgetFatalRestore() { ready = false; }

void installFatalSignalHandlers()
{
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // The handler ends the process; a second fault inside it takes the
    // default action instead of looping.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (std::size_t i = 0; i < FATAL_SIGNALS.size(); ++i) sigaction(FATAL_SIGNALS[i], &action, &previous[i]);
}

void removeFatalSignalHandlers()
{
    if (!installed.exchange(false)) return;
    for (std::size_t i = 0; i < FATAL_SIGNALS.size(); ++i) sigaction(FATAL_SIGNALS[i], &previous[i], nullptr);
}

}  // namespace platform::terminal
