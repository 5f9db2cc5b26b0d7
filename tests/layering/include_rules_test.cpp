/*
 * Tests the include rules at three levels. Tables of cases put single file and header pairs,
 * folder placements and source lines to `brokenRule`, `unplacedRule` and `includedHeader`; these
 * read no files, so the paths in them are plain text and need not exist. A fixture then writes
 * small source trees to a temporary folder and runs `layeringViolations` over them, which adds the
 * scan, the lookup of quoted headers and the walk through nested includes. The last test runs the
 * same scan over the project's own sources, so a forbidden include anywhere in them fails the test
 * run.
 */
#include "include_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;
using layering::brokenRule;
using layering::includedHeader;
using layering::layeringViolations;
using layering::ReachedHeader;
using layering::unplacedRule;

// One question to `brokenRule` and the verdict expected. `file` and a project `header` are paths
// from the source root without quotes, the form the scan produces; a header from outside the tree
// keeps its angle brackets, since the rules tell the two apart by the first character.
struct RuleCase {
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* file;
    const char* header;
    // Matters for the verdict: the floor order and the demand for the curses wrapper are checked
    // only when this is empty, the other rules for indirect includes too.
    const char* through;
    // True when some rule is broken; which one is not recorded.
    bool broken;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of `RuleCase`.
// Without it a failing case would be shown as the raw bytes of the struct, mostly pointers.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

class IncludeRule : public testing::TestWithParam<RuleCase> {};

TEST_P(IncludeRule, JudgesTheInclude)
{
    const RuleCase& c = GetParam();
    // Only whether the rule text is empty is compared, so rewording a rule leaves these cases
    // alone. A case for a new rule should therefore break no other rule, or it would pass without
    // the new one.
    EXPECT_EQ(!brokenRule(c.file, ReachedHeader{c.header, c.through}).empty(), c.broken);
}

// The less obvious verdicts: `measure/` stands above `state/`, so "MeasureIncludesCounterState"
// breaks only through the kept-out table, not the floor order. "RoleFolderIncludesPlatformDetail"
// breaks because `platform/signals/` has no entry of its own and falls to the floor of `platform`,
// below `platform/ports`. "UpwardReachedThroughALowerHeader" passes because an upward include is
// charged to the file that writes it, not to those that reach it. "FolderNamedLikeAFloor" passes
// because `logs/` has no floor to compare; `unplacedRule` is what reports such a folder.
INSTANTIATE_TEST_SUITE_P(
    Rules, IncludeRule,
    testing::Values(RuleCase{"CoreIncludesCurses", "measure/calibration.cpp", "<curses.h>", "", true},
                    RuleCase{"CoreIncludesTerminfo", "ui/screen_helpers.cpp", "<term.h>", "", true},
                    RuleCase{"CoreIncludesPortIo", "app/startup.cpp", "<sys/io.h>", "", true},
                    RuleCase{"CoreIncludesSimulatedPc", "app/startup.cpp", "platform/sim/simulated_pc.h", "", true},
                    RuleCase{"CoreIncludesPortBackend", "measure/gate_timer.cpp", "platform/ports/port_bus.h", "", true},
                    RuleCase{"CoreIncludesPresenter", "ui/main_menu.h", "platform/terminal/presenter.h", "", true},
                    RuleCase{"CoreReachesCursesThroughAHeader", "ui/keys.h", "<curses.h>", "platform/console.h", true},
                    RuleCase{"CoreIncludesBus", "measure/gate_timer.cpp", "platform/bus.h", "", false},
                    RuleCase{"CoreIncludesConsole", "ui/screen_helpers.cpp", "platform/console.h", "", false},
                    RuleCase{"CoreIncludesScriptedConsole", "app/startup.cpp",
                             "platform/testing/scripted_console.h", "", true},
                    RuleCase{"CoreIncludesANumberParser", "ui/offset_screen.cpp", "platform/numbers/decimal.h", "",
                             false},
                    RuleCase{"BenchIncludesScriptedConsole", "bench/soak.cpp", "platform/testing/scripted_console.h",
                             "", false},
                    RuleCase{"RoleFolderIncludesPlatformDetail", "platform/signals/exit_safety.cpp",
                             "platform/ports/port_bus.h", "", true},
                    RuleCase{"CoreIncludesStandardLibrary", "app/startup.cpp", "<cstdio>", "", false},
                    RuleCase{"NewFolderIncludesCurses", "stats/main.cpp", "<ncurses.h>", "", true},
                    RuleCase{"ToolIncludesCursesWrapper", "tools/make_pictures.cpp", "platform/terminal/curses.h", "", true},
                    RuleCase{"TestIncludesWideCurses", "tests/ui/main_menu_test.cpp", "<ncursesw/curses.h>", "", true},
                    RuleCase{"FolderNamedLikeThePresenter", "platform/terminals/a.cpp", "<curses.h>", "", true},
                    RuleCase{"BenchIncludesSimulatedPc", "bench/soak.cpp", "platform/sim/simulated_pc.h", "", false},
                    RuleCase{"SetupIncludesPresenter", "program/setup.cpp", "platform/terminal/presenter.h", "", false},
                    RuleCase{"PortBackendIncludesPortIo", "platform/ports/port_bus.cpp", "<sys/io.h>", "", false},
                    RuleCase{"PresenterIncludesWrapper", "platform/terminal/renderer.cpp", "platform/terminal/curses.h", "", false},
                    RuleCase{"PresenterIncludesTerminfo", "platform/terminal/renderer.cpp", "<term.h>", "", false},
                    RuleCase{"PresenterIncludesCursesDirectly", "platform/terminal/renderer.cpp", "<curses.h>", "", true},
                    RuleCase{"PresenterReachesCursesThroughWrapper", "platform/terminal/presenter.cpp", "<curses.h>",
                             "platform/terminal/curses.h", false},
                    RuleCase{"WrapperIncludesCurses", "platform/terminal/curses.h", "<curses.h>", "", false},
                    RuleCase{"TerminalTestIncludesWrapper", "tests/terminal/key_decoding_test.cpp",
                             "platform/terminal/curses.h", "", false},
                    RuleCase{"TerminalTestIncludesCursesDirectly", "tests/terminal/key_decoding_test.cpp", "<curses.h>",
                             "", true},
                    RuleCase{"PlatformIncludesSimulatedPc", "platform/bus.cpp", "platform/sim/simulated_pc.h", "", true},
                    RuleCase{"PlatformIncludesPresenter", "platform/console.cpp", "platform/terminal/presenter.h", "",
                             true},
                    RuleCase{"SimulatedPcIncludesPortBackend", "platform/sim/simulated_pc.cpp",
                             "platform/ports/port_bus.h", "", true},
                    RuleCase{"PortBackendIncludesPresenter", "platform/ports/port_bus.cpp",
                             "platform/terminal/presenter.h", "", true},
                    RuleCase{"PresenterIncludesState", "platform/terminal/renderer.cpp", "state/counter_state.h", "",
                             true},
                    RuleCase{"PlatformIncludesState", "platform/bus.cpp", "state/counter_state.h", "", true},
                    RuleCase{"StateIncludesMeasure", "state/counter_state.h", "measure/gate_timer.h", "", true},
                    RuleCase{"MeasureIncludesApp", "measure/measurement.cpp", "app/startup.h", "", true},
                    RuleCase{"MeasureIncludesLog", "measure/calibration.cpp", "log/reading_log.h", "", true},
                    RuleCase{"LogIncludesUi", "log/reading_log.cpp", "ui/keys.h", "", true},
                    RuleCase{"UiIncludesApp", "ui/measurement_screen.cpp", "app/reading_setting.h", "", true},
                    RuleCase{"AppIncludesSvg", "app/startup.cpp", "svg/svg_text.h", "", true},
                    RuleCase{"AppIncludesProgram", "app/startup.cpp", "program/setup.h", "", true},
                    RuleCase{"ProgramIncludesSvg", "program/main.cpp", "svg/svg_text.h", "", true},
                    RuleCase{"SvgIncludesStats", "svg/svg_text.cpp", "stats/stats_chart.h", "", true},
                    RuleCase{"StatsIncludesTools", "stats/stats_chart.cpp", "tools/screen_svg.h", "", true},
                    RuleCase{"StatsIncludesBench", "stats/stats_chart.cpp", "bench/accuracy_chart.h", "", true},
                    RuleCase{"BenchIncludesTools", "bench/accuracy_chart.h", "tools/screen_svg.h", "", true},
                    RuleCase{"ToolIncludesTests", "tools/make_pictures.cpp", "tests/golden.h", "", true},
                    RuleCase{"SimulatedPcIncludesPlatform", "platform/sim/simulated_pc.cpp", "platform/bus.h", "",
                             false},
                    RuleCase{"PresenterIncludesScreenModel", "platform/terminal/renderer.cpp",
                             "platform/screen/text_screen.h", "", false},
                    RuleCase{"MeasureIncludesRecord", "measure/measurement.cpp", "state/measurement_record.h", "", false},
                    RuleCase{"MeasureIncludesCounterState", "measure/measurement.cpp", "state/counter_state.h", "", true},
                    RuleCase{"MeasureReachesCounterStateThroughAHeader", "measure/calibration.cpp",
                             "state/counter_state.h", "measure/measurement.h", true},
                    RuleCase{"MeasureIncludesEndingSignalNote", "measure/joint_gate.cpp",
                             "platform/signals/noted_ending_signal.h", "", true},
                    RuleCase{"LogIncludesCounterState", "log/reading_log.cpp", "state/counter_state.h", "", true},
                    RuleCase{"UiIncludesCounterState", "ui/counter_measurements.cpp", "state/counter_state.h", "", false},
                    RuleCase{"UiIncludesEndingSignalNote", "ui/counter_measurements.cpp",
                             "platform/signals/noted_ending_signal.h", "", false},
                    RuleCase{"LogIncludesMeasure", "log/reading_log.cpp", "measure/measurement.h", "", false},
                    RuleCase{"UiIncludesLog", "ui/measurement_screen.cpp", "log/reading_log.h", "", false},
                    RuleCase{"AppIncludesUi", "app/startup.cpp", "ui/main_menu.h", "", false},
                    RuleCase{"ProgramIncludesApp", "program/main.cpp", "app/startup.h", "", false},
                    RuleCase{"StatsIncludesLog", "stats/log_reader.cpp", "log/reading_log_columns.h", "", false},
                    RuleCase{"StatsIncludesSvg", "stats/stats_chart.cpp", "svg/svg_text.h", "", false},
                    RuleCase{"ToolIncludesBench", "tools/make_pictures.cpp", "bench/accuracy_chart.h", "", false},
                    RuleCase{"TestIncludesTool", "tests/tools/screen_svg_test.cpp", "tools/screen_svg.h", "", false},
                    RuleCase{"FileWithinItsFloor", "ui/main_menu.cpp", "ui/keys.h", "", false},
                    RuleCase{"UpwardReachedThroughALowerHeader", "measure/measurement.cpp", "app/startup.h",
                             "state/counter_state.h", false},
                    RuleCase{"FolderNamedLikeAFloor", "logs/a.cpp", "app/startup.h", "", false}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A path from the source root and whether `unplacedRule` finds a floor for it.
struct PlacementCase {
    const char* name;
    const char* file;
    bool placed;
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class FolderPlacement : public testing::TestWithParam<PlacementCase> {};

// An empty answer means the folder has a floor, so emptiness is compared directly with `placed`.
TEST_P(FolderPlacement, NeedsAFloor) { EXPECT_EQ(unplacedRule(GetParam().file).empty(), GetParam().placed); }

// A folder matches only as a whole name followed by a slash: `uis/a.cpp` does not stand on the
// floor of `ui`, and `main.cpp` has no folder at all, so both are unplaced. `platform/signals/` is
// placed through its parent `platform`.
INSTANTIATE_TEST_SUITE_P(
    Folders, FolderPlacement,
    testing::Values(PlacementCase{"Ground", "platform/bus.h", true},
                    PlacementCase{"PlatformRoleFolder", "platform/signals/exit_safety.cpp", true},
                    PlacementCase{"PlatformDetail", "platform/sim/simulated_pc.cpp", true},
                    PlacementCase{"CompositionRoot", "program/main.cpp", true},
                    PlacementCase{"Top", "tests/ui/main_menu_test.cpp", true},
                    PlacementCase{"NewFolder", "plugins/a.cpp", false},
                    PlacementCase{"FolderNamedLikeAFloor", "uis/a.cpp", false},
                    PlacementCase{"SourceAtTheRoot", "main.cpp", false}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// A source line and the header expected from it, delimiters included; an empty `header` means the
// line must not count as an include.
struct LineCase {
    const char* name;
    const char* line;
    const char* header;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class IncludeLine : public testing::TestWithParam<LineCase> {};

TEST_P(IncludeLine, NamesTheHeader) { EXPECT_EQ(includedHeader(GetParam().line), GetParam().header); }

// The pattern is anchored to the start of the line and allows only blanks before the `#`, so the
// commented-out include gives nothing. It also needs the closing delimiter, which drops the
// unterminated one, and it stops there, which leaves a trailing comment out of the name.
INSTANTIATE_TEST_SUITE_P(
    Lines, IncludeLine,
    testing::Values(LineCase{"Angled", "#include <curses.h>", "<curses.h>"},
                    LineCase{"Quoted", "#include \"ui/keys.h\"", "\"ui/keys.h\""},
                    LineCase{"SpacedOut", "  #  include   <sys/io.h>", "<sys/io.h>"},
                    LineCase{"NoSpace", "#include<term.h>", "<term.h>"},
                    LineCase{"TrailingComment", "#include <curses.h>  // for KEY_UP", "<curses.h>"},
                    LineCase{"CommentedOut", "// #include <curses.h>", ""},
                    LineCase{"OtherDirective", "#define NCURSES_NOMACROS", ""},
                    LineCase{"Unterminated", "#include <curses.h", ""}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// A small source tree written for one test and removed after it.
class SourceTree : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so tests of this fixture that run at the same time
        // in separate processes do not delete each other's trees.
        root = fs::path(testing::TempDir()) /
               (std::string("layering_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before `TearDown` may have left; stale files would be
        // scanned along with the new ones and add violations.
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // Takes paths from `root` mapped to the whole text of each file.
    void write(const std::map<std::string, std::string>& files)
    {
        for (const auto& [name, text] : files) {
            // An output stream creates no folders: without this the open would fail silently and
            // the scan would miss the file.
            fs::create_directories((root / name).parent_path());
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before the scan reads it.
            std::ofstream(root / name) << text;
        }
    }

    // Set in `SetUp`; the violations name files relative to it, which is why the expected texts
    // hold no temporary path.
    fs::path root;
};

TEST_F(SourceTree, FollowsProjectHeadersToTheCursesInclude)
{
    // One curses include gives three violations, one for each file that reaches it. For
    // `ui/screen.cpp` the text names `ui/screen.h`, the header it includes itself, not
    // `platform/glyphs.h` where the chain ends.
    write({{"ui/screen.cpp", "#include \"ui/screen.h\"\n"},
           {"ui/screen.h", "#include \"platform/glyphs.h\"\n"},
           {"platform/glyphs.h", "#include <curses.h>\n"}});
    EXPECT_THAT(layeringViolations(root),
                testing::UnorderedElementsAre(testing::StartsWith("platform/glyphs.h: <curses.h>: "),
                                              testing::StartsWith("ui/screen.h: <curses.h> (through platform/glyphs.h)"),
                                              testing::StartsWith("ui/screen.cpp: <curses.h> (through ui/screen.h)")));
}

TEST_F(SourceTree, FindsQuotedHeadersInTheFoldersAboveAFile)
{
    // `fixture.h` is looked for as `tests/ui/fixture.h` first, then as `tests/fixture.h`, where it
    // is found. `Contains` is used because `tests/fixture.h` is also reported for its own include.
    write({{"tests/ui/menu_test.cpp", "#include \"fixture.h\"\n"}, {"tests/fixture.h", "#include <ncurses.h>\n"}});
    EXPECT_THAT(layeringViolations(root),
                testing::Contains(testing::StartsWith("tests/ui/menu_test.cpp: <ncurses.h> (through tests/fixture.h)")));
}

TEST_F(SourceTree, CoversFoldersAddedLater)
{
    // Both folders have a floor, `tests/vm/` through `tests`, so each file gives exactly one
    // violation, the one for curses.
    write({{"stats/histogram.cpp", "#include <curses.h>\n"}, {"tests/vm/boot_test.cpp", "#include <term.h>\n"}});
    EXPECT_THAT(layeringViolations(root), testing::SizeIs(2));
}

TEST_F(SourceTree, FindsAnIncludeOfAFloorAbove)
{
    // `state/shared.h` includes upward into `ui/`. `measure/run.h` and `measure/run.cpp` reach
    // `ui/screen.h` too, but only through other headers, so `ElementsAre` expects the single line
    // for the file at fault.
    write({{"measure/run.cpp", "#include \"measure/run.h\"\n"},
           {"measure/run.h", "#include \"state/shared.h\"\n"},
           {"state/shared.h", "#include \"ui/screen.h\"\n"},
           {"ui/screen.h", "#include <string>\n"}});
    EXPECT_THAT(layeringViolations(root), testing::ElementsAre(testing::StartsWith("state/shared.h: ui/screen.h: ")));
}

TEST_F(SourceTree, NamesAFolderWithoutAFloor)
{
    // `<string>` breaks no rule, so the only line left is the one about the missing floor; the
    // file in `ui/` shows that a placed folder stays silent.
    write({{"plugins/extra.cpp", "#include <string>\n"}, {"ui/screen.cpp", "#include <string>\n"}});
    EXPECT_THAT(layeringViolations(root), testing::ElementsAre(testing::StartsWith("plugins/extra.cpp: ")));
}

TEST_F(SourceTree, LeavesBuildTreesAndHiddenFoldersOut)
{
    // Both files would break the curses rule if they were scanned, so an empty result shows that
    // the folders were skipped. The skip goes by the name of the top folder only.
    write({{"build/default/ui/generated.cpp", "#include <curses.h>\n"}, {".git/hooks/x.cpp", "#include <curses.h>\n"}});
    EXPECT_THAT(layeringViolations(root), testing::IsEmpty());
}

TEST_F(SourceTree, EndsOnHeadersThatIncludeEachOther)
{
    // From `ui/b.h` the walk goes to `ui/a.h`, which leads back to `ui/b.h`; the set of visited
    // headers stops it there, and without that set it would never end. `ui/b.h` is reported as
    // well, hence `Contains`.
    write({{"ui/a.h", "#include \"ui/b.h\"\n"}, {"ui/b.h", "#include \"ui/a.h\"\n#include <sys/io.h>\n"}});
    EXPECT_THAT(layeringViolations(root), testing::Contains(testing::StartsWith("ui/a.h: <sys/io.h> (through ui/b.h)")));
}

TEST(ProjectSources, FollowTheIncludeRules)
{
    // The macro must expand to the path of the source root when this is compiled.
    const fs::path root = LPTFREQ_SOURCE_DIR;
    // Has to stop the test: a wrong folder without sources would give no violations and pass.
    ASSERT_TRUE(fs::is_regular_file(root / "program/main.cpp")) << root << " is not the source tree";
    std::string broken;
    // Joined into one text so that a failure lists all the violations at once.
    for (const std::string& violation : layeringViolations(root)) broken += violation + "\n";
    EXPECT_EQ(broken, "");
}

}  // namespace
