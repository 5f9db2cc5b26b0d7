#include "platform/signals/fatal_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <memory>

#include "platform/signals/exit_safety.h"

namespace platform {

namespace {

constexpr std::array<int, 7> FATAL_SIGNALS = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};

std::atomic<FatalRestoreAction> restoreAction{nullptr};
static_assert(std::atomic<FatalRestoreAction>::is_always_lock_free, "read from signal handlers");
std::atomic<bool> installed{false};
std::array<struct sigaction, FATAL_SIGNALS.size()> previous{};

// The handler has been reset to the default action (SA_RESETHAND), so the
// signal raised again ends the process as that signal does: the parent sees
// it killed by the signal, and a core is left where the user allows one.
void onFatalSignal(int signal)
{
    makeHardwareSafe();
    if (FatalRestoreAction action = restoreAction.load()) action();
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
// (SIGSEGV on a stack with no room left) still reaches it.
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

}  // namespace

void setFatalRestoreAction(FatalRestoreAction action) { restoreAction.store(action); }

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
    // glibc defines SA_RESETHAND as an unsigned 0x80000000: the flags are
    // the same bits in sa_flags' int.
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
    useAlternateSignalStack();
    for (std::size_t i = 0; i < FATAL_SIGNALS.size(); ++i) sigaction(FATAL_SIGNALS[i], &action, &previous[i]);
}

void removeFatalSignalHandlers()
{
    if (!installed.exchange(false)) return;
    for (std::size_t i = 0; i < FATAL_SIGNALS.size(); ++i) sigaction(FATAL_SIGNALS[i], &previous[i], nullptr);
}

}  // namespace platform
