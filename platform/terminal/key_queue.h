// The keyboard buffer between the presenter thread, which fills it with PC
// key bytes, and the program thread, which reads them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/terminal/key_decoding.h"

namespace platform::terminal {

class KeyQueue {
public:
    // Both bytes of an extended key go in together, so a reader never sees
    // the 0 without its scan code.
    void push(const PcKey& key);

    // Whether a byte is waiting, after waiting up to `patience` for one.
    bool waitForByte(std::chrono::milliseconds patience);

    // The next byte; waits until there is one.
    std::uint8_t pop();

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::uint8_t> bytes_;
};

}  // namespace platform::terminal
