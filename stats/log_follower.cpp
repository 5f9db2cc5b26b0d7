#include "stats/log_follower.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "log/reading_log_columns.h"
#include "stats/log_reader.h"

namespace stats {

namespace {

constexpr std::size_t BLOCK_BYTES = 64 * 1024;
// A header line begins with the first column's name and a comma; the first
// pass of a run with "1,".
constexpr std::string_view FIRST_PASS_PREFIX = "1,";
const std::string HEADER_PREFIX = std::string(readinglog::READING_LOG_COLUMNS[readinglog::COLUMN_PASS]) + ",";
const std::size_t PREFIX_BYTES = std::max(HEADER_PREFIX.size(), FIRST_PASS_PREFIX.size());

// Where the last run of a log begins: its first pass or the last header,
// whichever comes later, and the header in force there.
struct RunStart {
    off_t offset = 0;
    std::size_t linesBefore = 0;
    std::string header;  // empty when the start is the header line itself, or there is none
    std::size_t headerNumber = 0;
};

// Reads the beginnings of the lines only, to find the last run's start
// without parsing the lines before it.
class RunStartScan {
public:
    void take(const char* bytes, std::size_t size, off_t blockOffset)
    {
        for (std::size_t at = 0; at < size;) {
            const void* newline = std::memchr(bytes + at, '\n', size - at);
            const std::size_t end = newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - bytes) : size;
            collect(bytes + at, end - at);
            if (newline == nullptr) return;
            endLine();
            lineStart_ = blockOffset + static_cast<off_t>(end) + 1;
            at = end + 1;
        }
    }
    const RunStart& found() const { return found_; }

private:
    bool isHeader() const { return std::string_view(head_).starts_with(HEADER_PREFIX); }

    void collect(const char* bytes, std::size_t size)
    {
        const std::size_t wanted = head_.size() < PREFIX_BYTES ? PREFIX_BYTES - head_.size() : 0;
        const std::size_t first = std::min(wanted, size);
        head_.append(bytes, first);
        if (isHeader()) head_.append(bytes + first, std::min(size - first, LOG_LINE_LIMIT - std::min(LOG_LINE_LIMIT, head_.size())));
    }

    void endLine()
    {
        ++lineNumber_;
        if (isHeader()) {
            header_ = head_;
            headerNumber_ = lineNumber_;
            found_ = RunStart{lineStart_, lineNumber_ - 1, "", 0};
        } else if (std::string_view(head_).starts_with(FIRST_PASS_PREFIX)) {
            found_ = RunStart{lineStart_, lineNumber_ - 1, header_, headerNumber_};
        }
        head_.clear();
    }

    RunStart found_;
    std::string head_;
    std::string header_;
    std::size_t headerNumber_ = 0;
    std::size_t lineNumber_ = 0;
    off_t lineStart_ = 0;
};

std::optional<std::string> readFailure(int error) { return std::string("read error: ") + std::strerror(error); }

// Whether `fd` has something to read (or its end) at once.
bool readable(int fd)
{
    pollfd watched{fd, POLLIN, 0};
    return poll(&watched, 1, 0) > 0 && watched.revents != 0;
}

}  // namespace

std::optional<std::string> LogFollower::openPath(const std::string& path, LogFollower& follower)
{
    follower = LogFollower{};
    follower.path_ = path;
    return follower.open(true);
}

LogFollower LogFollower::ofDescriptor(int fd)
{
    LogFollower follower;
    follower.fd_ = fd;
    return follower;
}

LogFollower::LogFollower(LogFollower&& other) noexcept { *this = std::move(other); }

LogFollower& LogFollower::operator=(LogFollower&& other) noexcept
{
    if (this == &other) return *this;
    closeFile();
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    ownsFd_ = std::exchange(other.ownsFd_, false);
    device_ = other.device_;
    inode_ = other.inode_;
    offset_ = other.offset_;
    partial_ = std::move(other.partial_);
    skippingLongLine_ = other.skippingLongLine_;
    lineNumber_ = other.lineNumber_;
    preamble_ = std::move(other.preamble_);
    ended_ = other.ended_;
    goneSaid_ = other.goneSaid_;
    return *this;
}

LogFollower::~LogFollower() { closeFile(); }

void LogFollower::closeFile()
{
    if (ownsFd_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ownsFd_ = false;
}

std::optional<std::string> LogFollower::open(bool skipToLastRun)
{
    closeFile();
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return std::string("cannot open it: ") + std::strerror(errno);
    ownsFd_ = true;
    struct stat status {};
    if (fstat(fd_, &status) != 0) {
        const int error = errno;
        closeFile();
        return std::string("cannot read its status: ") + std::strerror(error);
    }
    device_ = status.st_dev;
    inode_ = status.st_ino;
    offset_ = 0;
    lineNumber_ = 0;
    partial_.clear();
    skippingLongLine_ = false;
    preamble_.clear();
    if (!skipToLastRun || !S_ISREG(status.st_mode)) return std::nullopt;
    RunStartScan scan;
    char block[BLOCK_BYTES];
    for (off_t at = 0; at < status.st_size;) {
        const ssize_t got = pread(fd_, block, sizeof block, at);
        if (got <= 0) break;
        scan.take(block, static_cast<std::size_t>(got), at);
        at += got;
    }
    const RunStart& start = scan.found();
    if (!start.header.empty()) preamble_.push_back({start.header, start.headerNumber, false});
    offset_ = start.offset;
    lineNumber_ = start.linesBefore;
    if (lseek(fd_, offset_, SEEK_SET) < 0) {
        const int error = errno;
        closeFile();
        return std::string("cannot seek in it: ") + std::strerror(error);
    }
    return std::nullopt;
}

FollowStep LogFollower::poll()
{
    FollowStep step;
    step.lines = std::move(preamble_);
    preamble_.clear();
    if (!path_.empty() && fd_ < 0) {
        // Replaced by a file that could not be opened: try again.
        if (open(true)) return step;
        step.restarted = step.replaced = true;
        step.lines = std::move(preamble_);
        preamble_.clear();
    } else if (!path_.empty() && replacedOrTruncated(step)) {
        step.lines = std::move(preamble_);
        preamble_.clear();
    }
    step.ended = ended_;
    if (fd_ >= 0 && !ended_) readAvailable(step);
    return step;
}

// A file shorter than what was read has been truncated: read again from its
// start. A different file under the name has replaced it: open that one.
// Returns whether the log was opened anew.
bool LogFollower::replacedOrTruncated(FollowStep& step)
{
    struct stat named {};
    const bool stillNamed = stat(path_.c_str(), &named) == 0;
    // Said once: the file is still read, and one that takes the name is followed.
    if (!stillNamed && !goneSaid_) step.problem = path_ + ": gone from its name; read on until a file takes it";
    goneSaid_ = !stillNamed;
    if (stillNamed && (named.st_dev != device_ || named.st_ino != inode_)) {
        // The rest of the old file belongs to a log that is gone.
        step.restarted = step.replaced = true;
        if (auto problem = open(true)) step.problem = path_ + ": " + *problem;
        return true;
    }
    struct stat open {};
    if (fstat(fd_, &open) != 0 || !S_ISREG(open.st_mode) || open.st_size >= offset_) return false;
    step.restarted = true;
    offset_ = 0;
    lineNumber_ = 0;
    partial_.clear();
    skippingLongLine_ = false;
    if (lseek(fd_, 0, SEEK_SET) < 0) step.problem = std::string("cannot seek in it: ") + std::strerror(errno);
    return true;
}

void LogFollower::readAvailable(FollowStep& step)
{
    char block[BLOCK_BYTES];
    for (std::size_t taken = 0; taken < STEP_BYTES;) {
        if (path_.empty() && !readable(fd_)) return;
        const ssize_t got = ::read(fd_, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) step.problem = readFailure(errno);
            return;
        }
        if (got == 0) {
            if (!path_.empty()) return;  // the file's end for now: it may grow
            // The stream's end: a last line without its line end is all it will be.
            if (!partial_.empty()) takeBytes("\n", 1, step);
            ended_ = step.ended = true;
            return;
        }
        offset_ += got;
        taken += static_cast<std::size_t>(got);
        takeBytes(block, static_cast<std::size_t>(got), step);
    }
    step.more = true;
}

void LogFollower::takeBytes(const char* bytes, std::size_t size, FollowStep& step)
{
    for (std::size_t at = 0; at < size;) {
        const void* newline = std::memchr(bytes + at, '\n', size - at);
        const std::size_t end = newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - bytes) : size;
        const std::size_t room = LOG_LINE_LIMIT - std::min(LOG_LINE_LIMIT, partial_.size());
        if (end - at > room) skippingLongLine_ = true;
        partial_.append(bytes + at, std::min(room, end - at));
        if (newline == nullptr) return;
        step.lines.push_back({std::move(partial_), ++lineNumber_, skippingLongLine_});
        partial_.clear();
        skippingLongLine_ = false;
        at = end + 1;
    }
}

}  // namespace stats
