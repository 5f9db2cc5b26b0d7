// Follows a reading log as it grows, the way tail -F follows a file: the
// lines that have been added since the last look, whole lines only (a last
// line without its line end waits for the rest); a file that has been
// truncated, or replaced by another one under its name (log rotation), is
// read again from its start. A log opened anew is read from the start of
// its last run, under the header that is in force there, so that a long log
// of earlier runs is skipped without reading its lines one by one. Standard
// input (or any open descriptor) is read as it comes, to its end.
//
// It never waits: each poll() reads what is there and returns, so a caller
// sleeps in its own poll(2) between steps, and tests drive it step by step.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace stats {

struct FollowedLine {
    std::string text;        // without its line end
    std::size_t number = 0;  // in the file, from 1
    bool tooLong = false;    // longer than LOG_LINE_LIMIT: only its beginning is in `text`
};

struct FollowStep {
    bool restarted = false;  // the file was truncated or replaced: `lines` are from its start
    bool replaced = false;   // restarted, and by another file under the name (not the same one cut short)
    bool ended = false;      // the descriptor reached its end: nothing more will come
    bool more = false;       // there is more to read at once (the step read as much as one step reads)
    std::optional<std::string> problem;  // a read error, or the file gone from its name (said once); it goes on
    std::vector<FollowedLine> lines;
};

class LogFollower {
public:
    // Follows the file named `path`. Returns a message when it cannot be opened.
    static std::optional<std::string> openPath(const std::string& path, LogFollower& follower);
    // Follows an open descriptor (not closed here) to its end.
    static LogFollower ofDescriptor(int fd);

    LogFollower() = default;
    LogFollower(const LogFollower&) = delete;
    LogFollower& operator=(const LogFollower&) = delete;
    LogFollower(LogFollower&& other) noexcept;
    LogFollower& operator=(LogFollower&& other) noexcept;
    ~LogFollower();

    // One look at the log: whole lines added since the last, at most about
    // STEP_BYTES of them. A file that could not be opened again after it
    // was replaced is tried again at each look.
    FollowStep poll();

    // The descriptor to wait on for a stream; -1 for a file, which is looked
    // at again on a timer (a regular file is always "readable").
    int waitDescriptor() const { return path_.empty() ? fd_ : -1; }

    static constexpr std::size_t STEP_BYTES = 1 << 20;

private:
    std::optional<std::string> open(bool skipToLastRun);
    void closeFile();
    bool replacedOrTruncated(FollowStep& step);
    void readAvailable(FollowStep& step);
    void takeBytes(const char* bytes, std::size_t size, FollowStep& step);

    std::string path_;     // empty for a descriptor
    int fd_ = -1;
    bool ownsFd_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    off_t offset_ = 0;            // read so far
    std::string partial_;         // the start of a line whose end has not come
    bool skippingLongLine_ = false;
    std::size_t lineNumber_ = 0;  // of the last whole line
    std::vector<FollowedLine> preamble_;  // the header line a skip found, given out on the next step
    bool ended_ = false;
    bool goneSaid_ = false;  // the file's name has been found gone, and said so
};

}  // namespace stats
