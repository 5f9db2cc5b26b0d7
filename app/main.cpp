// lptfreq: a frequency counter on a divider board at the parallel port.
#include "app/startup.h"
#include "platform/setup.h"

int main(int argc, char** argv)
{
    const int platformStatus = platform::setUpPlatform();
    if (platformStatus != 0) return platformStatus;
    const int status = app::runCounter(argc, argv);
    platform::tearDownPlatform();
    return status;
}
