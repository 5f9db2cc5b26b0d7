// The presenter thread: the program's "video card and keyboard controller".
// It owns the curses session, shows the text screen model about 60 times a
// second (only what changed), turns terminal input into PC key bytes, and
// takes the session's signals: window size changes, Ctrl-Z, and the ending
// signals, on which it turns the timer gate and speaker off, restores the
// terminal and ends the process with 128 + the signal's number.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/terminal/curses_terminal.h"
#include "platform/terminal/key_queue.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/signal_channel.h"

namespace platform::terminal {

class Presenter {
public:
    explicit Presenter(KeyQueue& keys);
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;
    ~Presenter();

    // From the program thread: blocks the session's signals in it, starts the
    // thread and waits until the terminal is open. Returns a message when
    // the terminal cannot be used (the thread has then ended).
    std::optional<std::string> start();
    // From the program thread that called start(): ends the thread, which
    // restores the terminal, and unblocks the signals. Safe to call twice.
    void stop();
    // From any thread, on a fatal error: restores the terminal now.
    void restoreForFatalError();

private:
    using Clock = std::chrono::steady_clock;

    void run(std::promise<std::optional<std::string>>& opened);
    void loop();
    void handleInput(short events);
    void handleSignals();
    void readKeys();
    void drawIfDue(Clock::time_point now);
    void suspend();
    void restoreTerminal();
    [[noreturn]] void endProcess(int signal);
    void wake();
    void drainWakeups();

    KeyQueue& keys_;
    SignalChannel signals_;
    int wakeFd_ = -1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> fatalRestoreRequested_{false};
    std::mutex restoredMutex_;
    std::condition_variable restoredSignal_;
    bool restored_ = false;

    // Touched only by the presenter thread.
    CursesTerminal terminal_;
    std::optional<Renderer> renderer_;
    std::uint64_t drawnGeneration_ = 0;
    Clock::time_point lastDraw_{};
};

}  // namespace platform::terminal
