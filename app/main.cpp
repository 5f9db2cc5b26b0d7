// lptfreq: a frequency counter on a divider board at the parallel port.
#include <cstdio>
#include <cstdlib>

#include "app/reading_setting.h"
#include "app/startup.h"
#include "platform/setup.h"

int main(int argc, char** argv)
{
    if (auto error = app::parseReadingSetting(std::getenv("LPTFREQ_READING"), app::chosenReading)) {
        std::fprintf(stderr, "lptfreq: %s\n", error->c_str());
        return app::EXIT_PLATFORM_ERROR;
    }
    const int platformStatus = platform::setUpPlatform();
    if (platformStatus != 0) return platformStatus;
    const int status = app::runCounter(argc, argv);
    platform::tearDownPlatform();
    return status;
}
