// The signals of a terminal session, received as data instead of handlers:
// they are blocked in the thread that opens the channel (and so in every
// thread it starts afterwards) and read from a signalfd by the presenter.
#pragma once

#include <signal.h>

#include <string>

namespace platform::terminal {

class SignalChannel {
public:
    SignalChannel() = default;
    SignalChannel(const SignalChannel&) = delete;
    SignalChannel& operator=(const SignalChannel&) = delete;
    ~SignalChannel();

    // Blocks the session's signals in the calling thread and opens the
    // descriptor. Returns false with a message in `error` when it cannot.
    bool open(std::string& error);
    // Closes the descriptor and restores the mask the opening thread had.
    // Must be called from that thread. Safe to call when not open.
    void close();

    int fd() const { return fd_; }
    // The next signal waiting on the descriptor, or 0 when none is.
    int next() const;

private:
    int fd_ = -1;
    sigset_t previousMask_{};
};

}  // namespace platform::terminal
