// lptfreq-stats: statistics and charts of lptfreq's reading log.
#include <iostream>
#include <string>
#include <vector>

#include "stats/stats_command.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return stats::runStatsCommand(arguments, std::cin, std::cout, std::cerr);
}
