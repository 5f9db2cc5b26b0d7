// What `lptfreq --help` prints: the usage, the options, the settings of the
// environment and where the manual is.
#pragma once

#include <cstdio>

namespace app {

void printHelp(std::FILE* out);

}  // namespace app
