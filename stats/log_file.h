// A reading log file opened for reading, whether plain or gzip-compressed
// (a log that logrotate compressed): zlib reads either, the compressed one
// decompressed as it is read, so that a long log is never held whole in
// memory.
#pragma once

#include <cstddef>
#include <optional>
#include <streambuf>
#include <string>

namespace stats {

class LogFile : public std::streambuf {
public:
    LogFile() = default;
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens `path`; returns why it cannot be opened ("No such file or directory").
    std::optional<std::string> open(const std::string& path);

    // Why reading stopped before the end, once it has: a compressed file
    // cut short or corrupt ("unexpected end of file"), or a read error.
    // Nothing while reading went well.
    const std::optional<std::string>& failure() const { return failure_; }

protected:
    int_type underflow() override;

private:
    static constexpr std::size_t BUFFER_SIZE = 64 * 1024;

    void* file_ = nullptr;  // zlib's gzFile
    std::string path_;
    char buffer_[BUFFER_SIZE];
    std::optional<std::string> failure_;
};

}  // namespace stats
