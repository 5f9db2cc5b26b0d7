#include "platform/terminal/fatal_restore.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace platform::terminal {

namespace {

constexpr std::size_t RESTORE_LIMIT = 512;

// Written before `ready` is set, read only after; never freed.
char restoreSequence[RESTORE_LIMIT];
std::size_t restoreLength = 0;
termios savedModes{};
int savedModesFd = STDIN_FILENO;
std::atomic<bool> ready{false};

void writeAll(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = write(fd, bytes, size);
        if (done <= 0) return;
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
}

// The fatal-signal handlers' action: once only, and only while prepared.
void restoreTerminal()
{
    if (!ready.exchange(false)) return;
    writeAll(STDOUT_FILENO, restoreSequence, restoreLength);
    tcsetattr(savedModesFd, TCSADRAIN, &savedModes);
}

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
    setFatalRestoreAction(restoreTerminal);
}

void forgetFatalRestore() { ready = false; }

}  // namespace platform::terminal
