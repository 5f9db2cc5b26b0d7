#include "ui/fitted_reading_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FormatCase {
    const char* name;
    double hz;
    double uncertaintyHz;
    std::size_t size;
    const char* expected;
};

class FittedReadingFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FittedReadingFormat, ShowsTheDigitsTheUncertaintySupports)
{
    const FormatCase& c = GetParam();
    char out[100];
    ui::formatFittedReading(c.hz, c.uncertaintyHz, out, c.size);
    EXPECT_EQ(std::string(out), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FittedReadingFormat,
    ::testing::Values(
        // The decade at or just below the uncertainty: 0.0177 Hz shows hundredths of a hertz.
        FormatCase{"megahertz_to_centihertz", 4433619.0123, 0.0177, 53, "Frequency: 4.43361901 MHz  \xF1" "0.0040 ppm   "},
        FormatCase{"megahertz_to_decihertz", 4433619.0123, 0.18, 53, "Frequency: 4.4336190 MHz  \xF1" "0.041 ppm   "},
        // Never coarser than the classic format (whole hertz in megahertz) ...
        FormatCase{"never_coarser_than_classic", 4433619.4, 30.0, 53, "Frequency: 4.433619 MHz  \xF1" "6.8 ppm   "},
        // ... nor finer than 1 mHz.
        FormatCase{"never_finer_than_a_millihertz", 4433619.0123456, 1e-5, 53,
                   "Frequency: 4.433619012 MHz  \xF1" "0.0000023 ppm   "},
        // A short gate's fit of the default signal, and a long one's.
        FormatCase{"short_gate_whole_hertz", 4433620.9, 3.6, 53, "Frequency: 4.433621 MHz  \xF1" "0.81 ppm   "},
        FormatCase{"long_gate_millihertz", 4433619.0021, 0.0017, 53,
                   "Frequency: 4.433619002 MHz  \xF1" "0.00038 ppm   "},
        FormatCase{"hertz_band", 443361.92345, 0.004, 53, "Frequency: 443361.923 Hz  \xF1" "0.0090 ppm   "},
        // Too long for the line: the uncertainty goes first, then decimals.
        FormatCase{"uncertainty_cut_first", 4433619.0123, 0.0177, 30, "Frequency: 4.43361901 MHz   "},
        FormatCase{"then_decimals", 4433619.0123, 0.0177, 28, "Frequency: 4.4336190 MHz   "},
        // Without a fit there is no uncertainty: the classic format.
        FormatCase{"no_fit", 4433619.0123, 0.0, 53, "Frequency: 4.433619 MHz             "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
