/*
 * Runs the screen and keyboard on a thread of their own, which polls standard input, the signal
 * descriptor and an eventfd, pushes decoded keys into the shared queue and draws the screen model
 * when its generation changes. Other threads steer it by setting an atomic flag and then writing
 * to the eventfd. An ending signal or a lost terminal ends the whole process from this thread.
 */
#include "platform/terminal/presenter.h"

#include "platform/terminal/curses.h"
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"
#include "platform/signals/exit_safety.h"
#include "platform/signals/job_stop.h"
#include "platform/io/message.h"
#include "platform/terminal/fatal_restore.h"
#include "platform/terminal/key_decoding.h"
#include "platform/terminal/no_color.h"
#include "platform/screen/text_screen.h"

namespace platform::terminal {

namespace {

constexpr int FRAME_MS = 16;  // about 60 frames a second
constexpr auto FRAME = std::chrono::milliseconds(FRAME_MS);
constexpr auto FATAL_RESTORE_PATIENCE = std::chrono::milliseconds(500);
constexpr short INPUT_GONE = POLLHUP | POLLERR | POLLNVAL;

}  // namespace

Presenter::Presenter(KeyQueue& keys) : keys_(keys) {}

Presenter::~Presenter() { stop(); }

std::optional<std::string> Presenter::start()
{
    // Already started counts as success.
    if (thread_.joinable()) return std::nullopt;
    std::string error;
    // The signals are blocked before the thread is created, because a new thread inherits its
    // creator's signal mask.
    if (!signals_.open(error)) return error;
    installFatalSignalHandlers();
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        signals_.close();
        return std::string("cannot open a wake-up descriptor: ") + std::strerror(errno);
    }
    stopping_ = false;
    fatalRestoreRequested_ = false;
    restored_ = false;
    std::promise<std::optional<std::string>> opened;
    std::future<std::optional<std::string>> result = opened.get_future();
    thread_ = std::thread([this, promise = std::move(opened)]() mutable { run(promise); });
    // Blocks until run() has opened the terminal or failed. After a failure the thread is finished
    // but still joinable, so stop() joins it and releases the rest.
    std::optional<std::string> failure = result.get();
    if (failure) stop();
    return failure;
}

void Presenter::stop()
{
    // The flag is set before the wake-up so the loop sees it on waking, and the join comes before
    // the close because the loop still polls wakeFd_.
    if (thread_.joinable()) {
        stopping_ = true;
        wake();
        thread_.join();
    }
    if (wakeFd_ >= 0) close(wakeFd_);
    wakeFd_ = -1;
    removeFatalSignalHandlers();
    signals_.close();
}

void Presenter::restoreForFatalError()
{
    if (!thread_.joinable()) return;
    // The presenter thread cannot wait for itself, so it restores directly.
    if (std::this_thread::get_id() == thread_.get_id()) {
        restoreTerminal();
        return;
    }
    fatalRestoreRequested_ = true;
    wake();
    std::unique_lock lock(restoredMutex_);
    // The predicate covers a restore that finished before the wait began; the time limit keeps a
    // stuck presenter from holding up the fatal exit.
    restoredSignal_.wait_for(lock, FATAL_RESTORE_PATIENCE, [this] { return restored_; });
}

void Presenter::run(std::promise<std::optional<std::string>>& opened)
{
    // Alternate signal stacks are per thread, so the one made while installing the handlers does
    // not serve this thread.
    useAlternateSignalStack();
    if (std::optional<std::string> error = terminal_.open()) {
        opened.set_value(std::move(error));
        return;
    }
    renderer_.emplace(terminal_.utf8(), colourWanted(std::getenv("NO_COLOR")));
    drawnGeneration_ = 0;
    opened.set_value(std::nullopt);
    loop();
    restoreTerminal();
}

void Presenter::loop()
{
    while (!stopping_) {
        pollfd watched[] = {{STDIN_FILENO, POLLIN, 0}, {signals_.fd(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // The timeout lets screen changes, which signal no descriptor, be noticed within about 16
        // ms. An interrupted poll falls through with no events set.
        if (poll(watched, 3, FRAME_MS) < 0 && errno != EINTR) {
            // Saved at once, since the calls below may change errno. The terminal is restored
            // before the message so that it lands on the shell's screen.
            const int failure = errno;
            makeHardwareSafe();
            restoreTerminal();
            say(Priority::Error, std::string("the terminal presenter failed: ") + std::strerror(failure));
            _exit(EXIT_PLATFORM_ERROR);
        }
        if ((watched[1].revents & POLLIN) != 0) handleSignals();
        if (watched[0].revents != 0) handleInput(watched[0].revents);
        if ((watched[2].revents & POLLIN) != 0) drainWakeups();
        // Leaves before drawing again; run() then restores the terminal and wakes the waiting
        // thread.
        if (fatalRestoreRequested_) return;
        drawIfDue(Clock::now());
    }
}

void Presenter::handleInput(short events)
{
    if ((events & POLLIN) != 0) readKeys();
    // The terminal has gone away: as good as a hang-up.
    if ((events & INPUT_GONE) != 0) endProcess(SIGHUP);
}

void Presenter::readKeys()
{
    wint_t input = 0;
    // Keys with no PC equivalent decode to length 0, which push() ignores.
    for (int kind = wget_wch(stdscr, &input); kind != ERR; kind = wget_wch(stdscr, &input))
        keys_.push(kind == KEY_CODE_YES ? decodeKeyCode(static_cast<int>(input)) : decodeCharacter(static_cast<char32_t>(input)));
}

void Presenter::handleSignals()
{
    for (int signal = signals_.next(); signal != 0; signal = signals_.next()) {
        if (signal == SIGWINCH) {
            terminal_.adoptWindowSize();
            renderer_->invalidate();
        } else if (signal == SIGTSTP) {
            suspend();
        } else {
            endProcess(signal);
        }
    }
}

void Presenter::drawIfDue(Clock::time_point now)
{
    if (screen().generation() == drawnGeneration_ && !renderer_->stale()) return;
    // Too early leaves drawnGeneration_ unchanged, so the change stays pending: one made 5 ms
    // after a draw is shown on a later pass.
    if (now - lastDraw_ < FRAME) return;
    const ScreenSnapshot shot = screen().snapshot();
    drawnGeneration_ = shot.generation;
    renderer_->draw(shot);
    lastDraw_ = now;
}

// Ctrl-Z: the shell gets its screen back while the process is stopped.
void Presenter::suspend()
{
    pauseHardware();  // no timer gate or speaker left on while stopped
    renderer_->resetCursorStyle();
    terminal_.suspend();
    std::fflush(stdout);
    platform::stopForJobControl();
    terminal_.resume();
    renderer_->invalidate();
}

void Presenter::restoreTerminal()
{
    if (terminal_.isOpen()) {
        if (renderer_) renderer_->resetCursorStyle();
        terminal_.close();
    }
    {
        // Setting the flag under the lock keeps a waiter from missing the notification between its
        // check and its sleep. Repeat calls are harmless, as a closed terminal is skipped.
        std::lock_guard lock(restoredMutex_);
        restored_ = true;
    }
    restoredSignal_.notify_all();
}

void Presenter::endProcess(int signal)
{
    makeHardwareSafe();
    restoreTerminal();
    // _exit() flushes no streams and runs no destructors, which suits a process whose program
    // thread is still running. SIGTERM, 15, gives status 143.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(SIGNAL_EXIT_BASE + signal);
}

void Presenter::wake()
{
    const std::uint64_t one = 1;
    if (wakeFd_ >= 0 && write(wakeFd_, &one, sizeof one) < 0) {
        // Already signalled past the counter's limit: the presenter wakes anyway.
    }
}

void Presenter::drainWakeups()
{
    // Reading resets the eventfd's counter, merging several wake-ups into one; left unread, it
    // would make every poll return at once.
    std::uint64_t count = 0;
    if (read(wakeFd_, &count, sizeof count) < 0) {
        // Nothing was pending.
    }
}

}  // namespace platform::terminal
