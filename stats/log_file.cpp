#include "stats/log_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace stats {

namespace {

gzFile asGzip(void* file) { return static_cast<gzFile>(file); }

// zlib's message names the file first ("PATH: unexpected end of file"); the
// caller names it already.
std::string withoutPath(const std::string& message, const std::string& path)
{
    const std::string prefix = path + ": ";
    return message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : message;
}

}  // namespace

LogFile::~LogFile()
{
    if (file_ != nullptr) gzclose_r(asGzip(file_));
}

std::optional<std::string> LogFile::open(const std::string& path)
{
    path_ = path;
    errno = 0;
    // "r": a file that is not gzip-compressed is read as it is.
    file_ = gzopen(path.c_str(), "r");
    if (file_ == nullptr) return errno != 0 ? std::strerror(errno) : "out of memory";
    return std::nullopt;
}

LogFile::int_type LogFile::underflow()
{
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (file_ == nullptr || failure_) return traits_type::eof();
    const int read = gzread(asGzip(file_), buffer_, static_cast<unsigned>(BUFFER_SIZE));
    if (read <= 0) {
        int code = Z_OK;
        const char* message = gzerror(asGzip(file_), &code);
        if (read < 0 || code != Z_OK)
            failure_ = code == Z_ERRNO ? std::string(std::strerror(errno)) : withoutPath(message, path_);
        return traits_type::eof();
    }
    setg(buffer_, buffer_, buffer_ + read);
    return traits_type::to_int_type(*gptr());
}

}  // namespace stats
