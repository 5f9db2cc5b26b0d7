// Which folder may include what: every folder stands on a floor and includes
// only itself and the floors beneath it, the core reaches the machine and the
// terminal only through the platform interfaces, curses stays inside the
// terminal presenter, and the measurement and the log keep the program-wide
// state out. Checked over the whole source tree, so a folder added
// later breaks the rules until it is given a floor.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layering {

// One header a source file reaches: project headers by their path from the
// source root ("platform/bus.h"), others as written ("<curses.h>").
struct ReachedHeader {
    std::string header;
    std::string through;  // the project header it came through; empty when included directly
};

// The rule that `file` (a path from the source root) breaks by reaching
// `reached`; empty when it breaks none.
std::string brokenRule(std::string_view file, const ReachedHeader& reached);

// The header named by an #include line, with its delimiters ("<curses.h>",
// "\"ui/keys.h\""); empty for any other line.
std::string includedHeader(std::string_view line);

// The rule that `file` breaks by standing in a folder without a floor; empty
// when its folder has one.
std::string unplacedRule(std::string_view file);

// Every rule broken under `root`, one line each ("FILE: HEADER: RULE").
std::vector<std::string> layeringViolations(const std::filesystem::path& root);

}  // namespace layering
