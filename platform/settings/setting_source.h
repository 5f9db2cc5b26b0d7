// A setting given by its option or, without it, by its environment variable.
// The parsers' messages name the variable; when the option gave the value
// they are made to name the option instead.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct SettingSource {
    const char* variable;              // "LPTFREQ_BOARD"
    const char* option;                // "--board"
    std::optional<std::string> given;  // the option's value, when it was given

    // The value in force: the option's, else the variable's, else empty.
    std::string text() const;
    // The name the value was given under.
    std::string name() const;
    // `message` ("LPTFREQ_BOARD: bad value ...") naming name() instead.
    std::string renamed(const std::string& message) const;
};

}  // namespace platform
