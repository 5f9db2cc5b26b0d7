#include "platform/terminal/key_queue.h"

namespace platform::terminal {

namespace {
// A PC keyboard buffer holds 15 keys; past a few hundred bytes the program
// is not reading, and further keys are dropped as the BIOS drops them.
constexpr std::size_t MAX_BYTES = 256;
}  // namespace

void KeyQueue::push(const PcKey& key)
{
    if (key.length == 0) return;
    {
        std::lock_guard lock(mutex_);
        if (bytes_.size() + static_cast<std::size_t>(key.length) > MAX_BYTES) return;
        for (int i = 0; i < key.length; ++i) bytes_.push_back(key.bytes[static_cast<std::size_t>(i)]);
    }
    arrived_.notify_all();
}

bool KeyQueue::waitForByte(std::chrono::milliseconds patience)
{
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, patience, [this] { return !bytes_.empty(); });
}

std::uint8_t KeyQueue::pop()
{
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return !bytes_.empty(); });
    const std::uint8_t byte = bytes_.front();
    bytes_.pop_front();
    return byte;
}

}  // namespace platform::terminal
