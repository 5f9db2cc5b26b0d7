/*
 * Ties a session to a presenter, which fills the key queue that the console methods read.
 * beginSession() publishes the running presenter and installs a terminate handler, so that a fatal
 * error can still restore the terminal. endSession() withdraws both before it stops and destroys
 * the presenter, so the handler finds no dying object. A non-null presenter_ marks a session in
 * progress.
 */
#include "platform/terminal/terminal_console.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "platform/io/message.h"
#include "platform/terminal/presenter.h"

namespace platform::terminal {

namespace {

// How long keyWaiting() waits for a key before it answers no, so that a
// program polling for keys sleeps instead of spinning.
constexpr auto KEY_PATIENCE = std::chrono::milliseconds(5);

// The presenter of the running session, for the fatal-error handler.
std::atomic<Presenter*> activePresenter{nullptr};
std::terminate_handler previousTerminateHandler = nullptr;

[[noreturn]] void restoreTerminalAndTerminate()
{
    // exchange() hands the pointer to one caller only, so the terminal is restored once even if
    // two threads terminate together.
    if (Presenter* presenter = activePresenter.exchange(nullptr)) presenter->restoreForFatalError();
    if (previousTerminateHandler != nullptr) previousTerminateHandler();
    std::abort();
}

}  // namespace

TerminalConsole::TerminalConsole() = default;

TerminalConsole::~TerminalConsole() { endSession(); }

int TerminalConsole::beginSession()
{
    if (presenter_) return 0;
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        say(Priority::Error, "standard input and output must be a terminal");
        return EXIT_PLATFORM_ERROR;
    }
    auto presenter = std::make_unique<Presenter>(keys_);
    // On failure the local pointer destroys the presenter and presenter_ stays null, so a later
    // call can try again.
    if (std::optional<std::string> error = presenter->start()) {
        say(Priority::Error, *error);
        return EXIT_PLATFORM_ERROR;
    }
    presenter_ = std::move(presenter);
    activePresenter = presenter_.get();
    previousTerminateHandler = std::set_terminate(restoreTerminalAndTerminate);
    return 0;
}

void TerminalConsole::endSession()
{
    if (!presenter_) return;
    std::set_terminate(previousTerminateHandler);
    activePresenter = nullptr;
    presenter_->stop();
    presenter_.reset();
}

bool TerminalConsole::keyWaiting() { return keys_.waitForByte(KEY_PATIENCE); }

std::uint8_t TerminalConsole::readCharacter() { return keys_.pop(); }

}  // namespace platform::terminal
