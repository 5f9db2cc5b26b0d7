// Writes the documents' pictures into a folder (default docs): the main
// menu, the measurement screen of the classic reading and of fit mode, of
// the real counter on the simulated PC, and the statistics of a logged run.
// The same program gives the same files. (The accuracy chart is written by
// the accuracy benchmark, which makes its figures.)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/screen/text_screen.h"
#include "tools/counter_run.h"
#include "tools/screen_svg.h"
#include "tools/stats_example.h"

namespace {

constexpr int FIRST_READING = 1;
constexpr int FAST_INPUT_READING = 2;  // fit mode's first reading timed on the fastest input
constexpr std::int16_t GATE_1_S = 3;       // an index into the gate times

std::string textAt(const platform::ScreenSnapshot& snapshot, int row, int column, int length)
{
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(snapshot.at(row, column + i).character);
    return text;
}

// The captures show what the pictures are meant to: the marker on the first
// item, and a reading in the title line while the measurement runs (in fit
// mode with its uncertainty, cp437's ±).
bool asExpected(const std::optional<platform::ScreenSnapshot>& menu, const std::optional<platform::ScreenSnapshot>& classic,
                const std::optional<platform::ScreenSnapshot>& fit)
{
    if (!menu || !classic || !fit) return false;
    const bool marked = textAt(*menu, 14, 30, 16) == "\x10" "Frequency range";
    const bool reading = textAt(*classic, 3, 28, 11) == "Frequency: " && textAt(*fit, 3, 28, 11) == "Frequency: ";
    const std::string indicator = textAt(*classic, 3, 25, 3);
    const bool uncertainty = textAt(*fit, 3, 28, 47).find('\xF1') != std::string::npos;
    return marked && reading && uncertainty && (indicator == " * " || indicator == " _ ");
}

bool writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_pictures: cannot write %s\n", path.string().c_str());
        return false;
    }
    std::printf("wrote %s\n", path.string().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder = argc >= 2 ? argv[1] : "docs";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "make_pictures: cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
        return 1;
    }
    tools::CounterRun fitMode;
    fitMode.reading = counter::READING_FIT;
    fitMode.settings.gateIndex = GATE_1_S;
    const tools::CapturedScreens screens = tools::captureScreens(tools::CounterRun{}, FIRST_READING);
    const auto& menu = screens.mainMenu;
    const auto& classic = screens.measurement;
    const auto fit = tools::captureScreens(fitMode, FAST_INPUT_READING).measurement;
    if (!asExpected(menu, classic, fit)) {
        std::fprintf(stderr, "make_pictures: the counter did not show the expected screens\n");
        return 1;
    }
    bool written = writeFile(folder / "main_screen.svg", tools::renderScreenSvg(*menu));
    written = writeFile(folder / "measurement_screen.svg", tools::renderScreenSvg(*classic)) && written;
    written = writeFile(folder / "fit_screen.svg", tools::renderScreenSvg(*fit)) && written;
    written = tools::writeStatsExample(folder) && written;
    return written ? 0 : 1;
}
