#include "platform/terminal/fatal_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>

#include "platform/exit_safety.h"

namespace platform::terminal {

namespace {

constexpr std::array<int, 7> FATAL_SIGNALS = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
constexpr std::size_t RESTORE_LIMIT = 512;

// Written before `ready` is set, read only after; never freed.
char restoreSequence[RESTORE_LIMIT];
std::size_t restoreLength = 0;
termios savedModes{};
int savedModesFd = STDIN_FILENO;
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

// The handler has been reset to the default action (SA_RESETHAND), so the
// signal raised again ends the process as that signal does: the parent sees
// it killed by the signal, and a core is left where the user allows one.
void onFatalSignal(int signal)
{
    makeHardwareSafe();
    if (ready.exchange(false)) {
        writeAll(STDOUT_FILENO, restoreSequence, restoreLength);
        tcsetattr(savedModesFd, TCSADRAIN, &savedModes);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(SIGNAL_EXIT_BASE + signal);  // a signal whose default action did not end the process
}

// A stack of its own for the handler, per thread, so that a stack overflow
// (SIGSEGV on a stack with no room left) still restores the terminal.
class AlternateStack {
public:
    AlternateStack() : memory_(new char[SIZE])
    {
        stack_t stack{};
        stack.ss_sp = memory_.get();
        stack.ss_size = SIZE;
        installed_ = sigaltstack(&stack, nullptr) == 0;
    }
    ~AlternateStack()
    {
        if (!installed_) return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    AlternateStack(const AlternateStack&) = delete;
    AlternateStack& operator=(const AlternateStack&) = delete;

private:
    static constexpr std::size_t SIZE = 64 * 1024;  // well above MINSIGSTKSZ, and the handler is small
    std::unique_ptr<char[]> memory_;
    bool installed_ = false;
};

// A terminfo padding marker, "$<" digits with '.', '*' or '/', ">": a delay
// for tputs to make, which written as it is would show on the screen.
std::size_t paddingLength(const char* at)
{
    if (at[0] != '$' || at[1] != '<') return 0;
    std::size_t length = 2;
    while (at[length] != '\0' && std::strchr("0123456789.*/", at[length]) != nullptr) ++length;
    return at[length] == '>' && length > 2 ? length + 1 : 0;
}

// Appends `sequence` without its padding markers, whole or not at all.
void appendRestore(const char* sequence)
{
    std::size_t length = restoreLength;
    for (const char* at = sequence; *at != '\0';) {
        if (const std::size_t padding = paddingLength(at)) {
            at += padding;
            continue;
        }
        if (length + 1 >= sizeof restoreSequence) return;  // does not fit whole: left out
        restoreSequence[length++] = *at++;
    }
    restoreLength = length;
}

}  // namespace

void prepareFatalRestore(const termios& shellModes, int terminalFd, const char* const* sequences, int count)
{
    ready = false;
    savedModes = shellModes;
    savedModesFd = terminalFd;
    restoreLength = 0;
    for (int i = 0; i < count; ++i)
        if (sequences[i] != nullptr) appendRestore(sequences[i]);
    ready = true;
}

void forgetFatalRestore() { ready = false; }

void useAlternateSignalStack()
{
    static thread_local AlternateStack stack;
}

void installFatalSignalHandlers()
{
    if (installed.exchange(true)) return;
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // The handler ends the process; a second fault inside it takes the
    // default action instead of looping. It runs on the thread's alternate
    // stack where the thread has one.
    action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
    useAlternateSignalStack();
    for (std::size_t i = 0; i < FATAL_SIGNALS.size(); ++i) sigaction(FATAL_SIGNALS[i], &action, &previous[i]);
}

void removeFatalSignalHandlers()
{
    if (!installed.exchange(false)) return;
    for (std::size_t i = 0; i < FATAL_SIGNALS.size(); ++i) sigaction(FATAL_SIGNALS[i], &previous[i], nullptr);
}

}  // namespace platform::terminal
