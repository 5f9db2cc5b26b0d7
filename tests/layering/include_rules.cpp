#include "include_rules.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace layering {

namespace fs = std::filesystem;

namespace {

// The header that sets curses' wide-character defines; the one way in.
constexpr std::string_view CURSES_WRAPPER = "platform/terminal/curses.h";

// The folders from the ground up: each includes only itself and those before
// it; a file stands on the floor of the deepest folder here that holds it (the
// folders by role inside platform/, such as platform/signals/, stand on the
// platform floor). A source file in a folder that is not here breaks the
// rules until its folder is given a floor.
constexpr std::string_view FLOORS[] = {"platform", "platform/sim", "platform/ports", "platform/terminal",
                                       "state",    "measure",      "log",            "ui",
                                       "app",      "program",      "svg",            "stats",
                                       "bench",    "tools",        "tests"};

constexpr std::string_view CORE_FOLDERS[] = {"state", "measure", "log", "ui", "app"};
// The implementations behind the interfaces: the simulated PC, port access,
// the presenter, and the scripted console of the tests.
constexpr std::string_view PLATFORM_DETAIL_FOLDERS[] = {"platform/sim", "platform/ports", "platform/terminal",
                                                        "platform/testing"};
// The presenter and its tests, which check it against curses' own key codes.
constexpr std::string_view TERMINAL_FOLDERS[] = {"platform/terminal", "tests/terminal"};

// Headers of the floors beneath that a folder keeps out, directly or through
// other headers: the global state it would read, and the way it takes the
// same as an argument.
struct KeptOut {
    std::string_view folder;
    std::string_view header;
    std::string_view rule;
};

constexpr KeptOut KEPT_OUT[] = {
    {"measure", "state/counter_state.h",
     "the measurement is a function of its inputs: the entry points on CounterState are in ui/"},
    {"measure", "platform/signals/noted_ending_signal.h",
     "the measurement is asked to stop through its setup's stopRequested, which the caller in ui/ sets"},
    {"log", "state/counter_state.h", "the reading log gets a pass as plain values: ui/pass_reading.h gathers it"},
};

constexpr std::string_view SOURCE_EXTENSIONS[] = {".h", ".hpp", ".c", ".cc", ".cpp", ".cxx"};

bool inFolder(std::string_view path, std::string_view folder)
{
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

template <std::size_t N>
bool inAnyFolder(std::string_view path, const std::string_view (&folders)[N])
{
    return std::any_of(std::begin(folders), std::end(folders), [&](std::string_view f) { return inFolder(path, f); });
}

// A header outside the source tree keeps its delimiters; its name is inside them.
bool isExternal(std::string_view header) { return !header.empty() && (header.front() == '<' || header.front() == '"'); }

std::string_view externalName(std::string_view header) { return header.substr(1, header.size() - 2); }

bool isSystemCurses(std::string_view header)
{
    if (!isExternal(header)) return false;
    const std::string_view name = externalName(header);
    return name == "curses.h" || name == "ncurses.h" || inFolder(name, "ncursesw") || inFolder(name, "ncurses");
}

bool isTerminfo(std::string_view header) { return isExternal(header) && externalName(header) == "term.h"; }

bool isCurses(std::string_view header)
{
    return header == CURSES_WRAPPER || isSystemCurses(header) || isTerminfo(header);
}

bool isPlatformDetail(std::string_view header)
{
    return isCurses(header) || header == "<sys/io.h>" || inAnyFolder(header, PLATFORM_DETAIL_FOLDERS);
}

// The floor of a path from the source root: the place in FLOORS of the
// deepest folder that holds it, or nothing for a path outside them.
std::optional<std::size_t> floorOf(std::string_view path)
{
    std::optional<std::size_t> found;
    for (std::size_t floor = 0; floor < std::size(FLOORS); ++floor)
        if (inFolder(path, FLOORS[floor]) && (!found || FLOORS[floor].size() > FLOORS[*found].size())) found = floor;
    return found;
}

std::string_view keptOutRule(std::string_view file, std::string_view header)
{
    for (const KeptOut& kept : KEPT_OUT)
        if (inFolder(file, kept.folder) && header == kept.header) return kept.rule;
    return "";
}

bool isAbove(std::string_view header, std::string_view file)
{
    if (isExternal(header)) return false;
    const std::optional<std::size_t> headerFloor = floorOf(header);
    const std::optional<std::size_t> fileFloor = floorOf(file);
    return headerFloor && fileFloor && *headerFloor > *fileFloor;
}

bool isSource(const fs::path& path)
{
    const std::string extension = path.extension().string();
    return std::find(std::begin(SOURCE_EXTENSIONS), std::end(SOURCE_EXTENSIONS), extension) !=
           std::end(SOURCE_EXTENSIONS);
}

// Build trees and hidden folders at the top hold no sources of ours.
bool isSkippedTopFolder(const std::string& name) { return name.starts_with('.') || name.starts_with("build"); }

std::vector<std::string> sourceFiles(const fs::path& root)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& top : fs::directory_iterator(root)) {
        const std::string name = top.path().filename().string();
        if (top.is_regular_file() && isSource(top.path())) files.push_back(name);
        if (!top.is_directory() || isSkippedTopFolder(name)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path()))
            if (entry.is_regular_file() && isSource(entry.path()))
                files.push_back(fs::relative(entry.path(), root).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What a file's includes name: a quoted header found beside the file or in a
// folder above it (the include paths the build gives) by its path from the
// root, every other header as written.
class IncludeGraph {
public:
    explicit IncludeGraph(fs::path root) : root_(std::move(root)) {}

    const std::vector<std::string>& direct(const std::string& file)
    {
        auto found = direct_.find(file);
        if (found != direct_.end()) return found->second;
        std::vector<std::string> headers;
        std::ifstream in(root_ / file);
        for (std::string line; std::getline(in, line);) {
            const std::string header = includedHeader(line);
            if (!header.empty()) headers.push_back(resolve(file, header));
        }
        return direct_[file] = std::move(headers);
    }

    // Every header that `header` includes, directly or through further
    // project headers, each once.
    std::set<std::string> reachedFrom(const std::string& header)
    {
        std::set<std::string> reached;
        std::vector<std::string> pending{header};
        std::set<std::string> visited{header};
        while (!pending.empty()) {
            const std::string current = pending.back();
            pending.pop_back();
            for (const std::string& deeper : direct(current)) {
                reached.insert(deeper);
                if (!isExternal(deeper) && visited.insert(deeper).second) pending.push_back(deeper);
            }
        }
        return reached;
    }

private:
    std::string resolve(const std::string& file, const std::string& header) const
    {
        if (header.front() != '"') return header;
        const fs::path name = externalName(header);
        for (fs::path folder = fs::path(file).parent_path();; folder = folder.parent_path()) {
            if (fs::is_regular_file(root_ / folder / name)) return (folder / name).lexically_normal().generic_string();
            if (folder.empty()) return header;
        }
    }

    fs::path root_;
    std::map<std::string, std::vector<std::string>> direct_;
};

}  // namespace

std::string brokenRule(std::string_view file, const ReachedHeader& reached)
{
    const std::string_view header = reached.header;
    const bool terminalLayer = inAnyFolder(file, TERMINAL_FOLDERS);
    if (inAnyFolder(file, CORE_FOLDERS) && isPlatformDetail(header))
        return "the core reaches the machine and the terminal only through platform/bus.h and platform/console.h";
    if (!terminalLayer && isCurses(header)) return "curses belongs to the terminal presenter in platform/terminal/";
    if (terminalLayer && reached.through.empty() && file != CURSES_WRAPPER && isSystemCurses(header))
        return "curses is included through platform/terminal/curses.h, which sets its wide-character defines";
    if (const std::string_view rule = keptOutRule(file, header); !rule.empty()) return std::string(rule);
    if (reached.through.empty() && isAbove(header, file))
        return "a folder includes only itself and the folders beneath it (the floors of tests/layering)";
    return "";
}

std::string unplacedRule(std::string_view file)
{
    if (floorOf(file)) return "";
    return "its folder has no floor: place it in the floors of tests/layering/include_rules.cpp";
}

std::string includedHeader(std::string_view line)
{
    static const std::regex INCLUDE(R"(^\s*#\s*include\s*(<[^>]+>|"[^"]+"))");
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(line.begin(), line.end(), match, INCLUDE)) return "";
    return match[1].str();
}

std::vector<std::string> layeringViolations(const fs::path& root)
{
    IncludeGraph graph(root);
    std::vector<std::string> violations;
    auto check = [&](const std::string& file, const ReachedHeader& reached) {
        const std::string rule = brokenRule(file, reached);
        if (rule.empty()) return;
        const std::string through = reached.through.empty() ? "" : " (through " + reached.through + ")";
        violations.push_back(file + ": " + reached.header + through + ": " + rule);
    };
    for (const std::string& file : sourceFiles(root)) {
        const std::string unplaced = unplacedRule(file);
        if (!unplaced.empty()) violations.push_back(file + ": " + unplaced);
        for (const std::string& header : graph.direct(file)) {
            check(file, {header, ""});
            if (isExternal(header)) continue;
            for (const std::string& deeper : graph.reachedFrom(header)) check(file, {deeper, header});
        }
    }
    return violations;
}

}  // namespace layering
