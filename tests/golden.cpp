/*
 * Compares the current text screen, rendered with its attributes, with a stored file of the same
 * name. A missing file is written from the screen and the check still fails, so a new golden never
 * passes on its first run. On a mismatch the screen goes to a separate .actual file, leaving the
 * golden untouched, and the message shows the first differing line.
 */
#include "golden.h"

#include <fstream>
#include <sstream>

#include "platform/screen/text_screen.h"

namespace testing_support {

namespace {

std::string goldenPath(const std::string& name) { return std::string(LPTFREQ_GOLDEN_DIR) + "/" + name + ".screen"; }

bool readFile(const std::string& path, std::string& contents)
{
    // Binary mode keeps line ends as they are, since the texts are compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    contents = buffer.str();
    return true;
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

// The first differing line, for the failure message.
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream e(expected), a(actual);
    std::string el, al;
    for (int line = 1;; ++line) {
        const bool moreE = static_cast<bool>(std::getline(e, el));
        const bool moreA = static_cast<bool>(std::getline(a, al));
        // Reached for texts that differ only in a final newline, which getline does not show.
        if (!moreE && !moreA) return "no line differs";
        // Comparing the flags too catches an extra empty line at the end of one text, where both
        // strings are empty.
        if (el != al || moreE != moreA)
            return "line " + std::to_string(line) + ":\n  expected |" + el + "|\n  actual   |" + al + "|";
    }
}

}  // namespace

::testing::AssertionResult matchesGoldenScreen(const std::string& name)
{
    const std::string actual = platform::screen().renderWithAttributes();
    const std::string path = goldenPath(name);
    std::string expected;
    if (!readFile(path, expected)) {
        writeFile(path, actual);
        return ::testing::AssertionFailure() << "golden screen " << path << " was missing and has been written; review it";
    }
    if (expected == actual) return ::testing::AssertionSuccess();
    writeFile(path + ".actual", actual);
    return ::testing::AssertionFailure() << "screen differs from " << path << " (see " << path << ".actual), "
                                         << firstDifference(expected, actual);
}

}  // namespace testing_support
