// The project's version, set once by project(VERSION) in the top
// CMakeLists.txt and handed to every target above this floor as
// LPTFREQ_VERSION; and the text each program's --version prints.
#pragma once

#include <string>

namespace platform {

inline constexpr const char* PROJECT_VERSION = LPTFREQ_VERSION;

// "PROGRAM VERSION", the copyright line and the licence, each line ended.
std::string versionText(const std::string& program);

}  // namespace platform
