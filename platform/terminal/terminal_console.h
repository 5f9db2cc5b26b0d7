// The console on a Unix terminal: a presenter thread shows the text screen
// model with ncursesw and fills a key queue with PC key bytes; the program
// thread only writes the model and reads the queue.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/console.h"
#include "platform/terminal/key_queue.h"

namespace platform::terminal {

class Presenter;

class TerminalConsole : public Console {
public:
    TerminalConsole();
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;
    ~TerminalConsole() override;

    // 2 after a message on standard error when standard input or output is
    // not a terminal or the terminal type is unusable; 0 once the presenter
    // shows the screen. Blocks the session's signals in the calling thread.
    int beginSession() override;
    // Restores the terminal and the signal mask. Call from the thread that
    // began the session; safe to call twice or without a session.
    void endSession() override;

    bool keyWaiting() override;
    std::uint8_t readCharacter() override;

private:
    KeyQueue keys_;
    std::unique_ptr<Presenter> presenter_;
};

}  // namespace platform::terminal
