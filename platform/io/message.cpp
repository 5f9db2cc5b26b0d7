/*
 * Turns a message into its final bytes and hands them to writeAll() as one string, so its lines go
 * out together. The form depends on whether standard error is the journal. That is checked anew
 * for each message, by comparing JOURNAL_STREAM with what fstat() reports.
 */
#include "platform/io/message.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/io/write_all.h"

namespace platform {

namespace {

constexpr std::string_view PROGRAM_PREFIX = "lptfreq: ";

template <typename Number>
bool readDecimal(const char*& text, const char* end, Number& out)
{
    unsigned long long value = 0;
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc{} || stop == text) return false;
    out = static_cast<Number>(value);
    text = stop;
    // A value too large for Number changes in the cast, so comparing it back refuses it rather
    // than matching a truncated number.
    return static_cast<unsigned long long>(out) == value;
}

void sayOnStandardError(Priority priority, std::string_view text, bool named)
{
    // A message that cannot be written has nowhere else to go.
    static_cast<void>(writeAll(STDERR_FILENO, messageText(priority, text, named, standardErrorIsJournal())));
}

}  // namespace

bool journalStreamNames(const char* journalStream, dev_t device, ino_t inode)
{
    if (journalStream == nullptr) return false;
    const char* text = journalStream;
    const char* end = text + std::strlen(text);
    dev_t named = 0;
    ino_t namedInode = 0;
    // In "8:1234" the first number must stop at the colon and the second at the end, so "8:1234x"
    // names nothing.
    if (!readDecimal(text, end, named) || text == end || *text++ != ':') return false;
    if (!readDecimal(text, end, namedInode) || text != end) return false;
    return named == device && namedInode == inode;
}

bool standardErrorIsJournal()
{
    const char* journalStream = std::getenv("JOURNAL_STREAM");
    if (journalStream == nullptr) return false;
    struct stat status {};
    // The variable is inherited and stays set when standard error is redirected, so the open file
    // itself has to match.
    return fstat(STDERR_FILENO, &status) == 0 && journalStreamNames(journalStream, status.st_dev, status.st_ino);
}

std::string messageText(Priority priority, std::string_view text, bool named, bool toJournal)
{
    if (!toJournal) return std::string(named ? PROGRAM_PREFIX : "") + std::string(text) + '\n';
    const std::string level = "<" + std::to_string(static_cast<int>(priority)) + ">";
    std::string lines;
    // For "a\n\nb" start goes 0, 2, 3, 5: the empty line at 2 adds nothing, and 5 is past the size
    // of 4. Empty text gives no output.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) lines += level + std::string(text.substr(start, end - start)) + '\n';
        start = end + 1;
    }
    return lines;
}

void say(Priority priority, std::string_view text) { sayOnStandardError(priority, text, true); }

void sayUnnamed(Priority priority, std::string_view text) { sayOnStandardError(priority, text, false); }

}  // namespace platform
