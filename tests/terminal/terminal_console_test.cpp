/*
 * Checks that a session is refused when standard input is no terminal, and that the key queue
 * hands out bytes in order. The console test records the signal mask and the locale, swaps
 * standard input for a pipe while beginSession() runs, and compares afterwards. The queue test
 * needs neither a terminal nor a session.
 */
#include "platform/terminal/terminal_console.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <string>

#include "platform/terminal/key_queue.h"

namespace {

sigset_t currentMask()
{
    sigset_t mask;
    // With a null new set the call just reads the mask; the first argument then has no effect.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return mask;
}

// Standard input replaced by a pipe for the life of the object, so that the
// check sees no terminal even when the tests run in one.
class PipeAsStandardInput {
public:
    PipeAsStandardInput()
    {
        // The duplicate keeps the real standard input open while dup2() puts the pipe over its
        // descriptor.
        saved_ = dup(STDIN_FILENO);
        if (pipe(ends_) == 0) dup2(ends_[0], STDIN_FILENO);
    }
    ~PipeAsStandardInput()
    {
        // Standard input is put back before the saved duplicate is closed, as that duplicate is
        // the way back to it.
        dup2(saved_, STDIN_FILENO);
        close(saved_);
        close(ends_[0]);
        close(ends_[1]);
    }

private:
    int saved_ = -1;
    int ends_[2] = {-1, -1};
};

TEST(TerminalConsole, WithoutATerminalRefusesWithStatus2AndTouchesNothing)
{
    const sigset_t maskBefore = currentMask();
    // Copied into a string because a later setlocale() call may overwrite the text behind the
    // returned pointer.
    const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
    platform::terminal::TerminalConsole console;
    int status = 0;
    std::string message;
    {
        // The inner block limits the swap to the call under test; if the assertion below fails and
        // returns early, the destructor still restores standard input.
        PipeAsStandardInput noTerminal;
        ASSERT_EQ(isatty(STDIN_FILENO), 0);
        testing::internal::CaptureStderr();
        status = console.beginSession();
        message = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(status, 2);
    EXPECT_EQ(message, "lptfreq: standard input and output must be a terminal\n");
    const sigset_t maskAfter = currentMask();
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP})
        EXPECT_EQ(sigismember(&maskAfter, signal), sigismember(&maskBefore, signal)) << "signal " << signal;
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), localeBefore);
    EXPECT_FALSE(console.keyWaiting());
    console.endSession();  // without a session, and twice: nothing happens
    console.endSession();
}

TEST(KeyQueue, DeliversExtendedKeysWholeAndInOrder)
{
    platform::terminal::KeyQueue queue;
    EXPECT_FALSE(queue.waitForByte(std::chrono::milliseconds(0)));
    // An extended key is two bytes, 0 and then 72, with the count beside them; the plain 'a'
    // further down has a count of 1, so its second byte must not come out.
    queue.push(platform::terminal::PcKey{{0, 72}, 2});
    queue.push(platform::terminal::PcKey{});  // nothing to deliver
    queue.push(platform::terminal::PcKey{{'a', 0}, 1});
    ASSERT_TRUE(queue.waitForByte(std::chrono::milliseconds(0)));
    EXPECT_EQ(queue.pop(), 0);
    EXPECT_EQ(queue.pop(), 72);
    EXPECT_EQ(queue.pop(), 'a');
    EXPECT_FALSE(queue.waitForByte(std::chrono::milliseconds(0)));
}

}  // namespace
