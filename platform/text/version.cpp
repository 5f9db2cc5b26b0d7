#include "platform/text/version.h"

namespace platform {

std::string versionText(const std::string& program)
{
    return program + " " + PROJECT_VERSION +
           "\n"
           "Copyright (c) 2026 The lptfreq authors\n"
           "This is free software under the MIT licence: there is NO warranty.\n";
}

}  // namespace platform
