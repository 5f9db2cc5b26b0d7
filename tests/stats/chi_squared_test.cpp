// The chi-squared quantiles of the Allan deviation's interval: against a
// published table at small and large degrees of freedom, against the closed
// forms at 1 and 2, and at degrees of freedom that are no whole number
// against the distribution function computed here on its own.
#include <gtest/gtest.h>

#include <cmath>

#include "stats/allan_deviation.h"

namespace {

using stats::chiSquaredQuantile;

// NIST/SEMATECH e-Handbook of Statistical Methods, section 1.3.6.7.4,
// "Critical Values of the Chi-Square Distribution": the points with 2.5 %
// of the distribution below and above them, to the table's three decimals.
struct TabulatedQuantiles {
    const char* name;
    double freedom;
    double lower;  // P(X < lower) = 0.025
    double upper;  // P(X < upper) = 0.975
};

class ChiSquaredTable : public testing::TestWithParam<TabulatedQuantiles> {};

TEST_P(ChiSquaredTable, QuantilesMatchThePublishedTable)
{
    const TabulatedQuantiles& row = GetParam();
    EXPECT_NEAR(chiSquaredQuantile(row.freedom, 0.025), row.lower, 0.0005);
    EXPECT_NEAR(chiSquaredQuantile(row.freedom, 0.975), row.upper, 0.0005);
}

INSTANTIATE_TEST_SUITE_P(Published, ChiSquaredTable,
                         testing::Values(TabulatedQuantiles{"One", 1, 0.001, 5.024},
                                         TabulatedQuantiles{"Two", 2, 0.051, 7.378},
                                         TabulatedQuantiles{"Three", 3, 0.216, 9.348},
                                         TabulatedQuantiles{"Five", 5, 0.831, 12.833},
                                         TabulatedQuantiles{"Ten", 10, 3.247, 20.483},
                                         TabulatedQuantiles{"Thirty", 30, 16.791, 46.979},
                                         TabulatedQuantiles{"Hundred", 100, 74.222, 129.561}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 1 degree of freedom the variable is the square of a normal one, at 2
// an exponential one of mean 2: quantiles to many digits.
TEST(ChiSquared, ClosedFormsAtOneAndTwoDegrees)
{
    constexpr double normal98_75 = 2.2414027276049473;   // the normal distribution's 98.75 % point
    constexpr double normal51_25 = 0.031337982021426;    // and its 51.25 % point
    EXPECT_NEAR(chiSquaredQuantile(1, 0.975), normal98_75 * normal98_75, 1e-12);
    EXPECT_NEAR(chiSquaredQuantile(1, 0.025) / (normal51_25 * normal51_25), 1.0, 1e-9);
    EXPECT_NEAR(chiSquaredQuantile(2, 0.025), -2 * std::log(0.975), 1e-12);
    EXPECT_NEAR(chiSquaredQuantile(2, 0.975), -2 * std::log(0.025), 1e-12);
}

// The regularized lower incomplete gamma function P(a, x), by its series
// below a + 1 and by Lentz's continued fraction for Q = 1 - P above.
double lowerGammaRatio(double a, double x)
{
    const double logPrefix = a * std::log(x) - x - std::lgamma(a);
    if (x < a + 1) {
        double term = 1 / a, sum = term;
        for (int n = 1; n < 1000 && std::fabs(term) > 1e-17 * std::fabs(sum); ++n) {
            term *= x / (a + n);
            sum += term;
        }
        return sum * std::exp(logPrefix);
    }
    constexpr double tiny = 1e-300;
    double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
    for (int i = 1; i < 1000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        d = std::fabs(d) < tiny ? tiny : d;
        c = b + an / c;
        c = std::fabs(c) < tiny ? tiny : c;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < 1e-16) break;
    }
    return 1 - std::exp(logPrefix) * h;
}

struct Fraction {
    const char* name;
    double freedom;
};

class ChiSquaredFraction : public testing::TestWithParam<Fraction> {};

// The Allan deviation's degrees of freedom are rarely whole: the quantile
// returned has the probability below it that was asked for.
TEST_P(ChiSquaredFraction, TheDistributionFunctionGivesTheProbabilityBack)
{
    const double freedom = GetParam().freedom;
    for (double probability : {0.025, 0.5, 0.975}) {
        const double quantile = chiSquaredQuantile(freedom, probability);
        EXPECT_NEAR(lowerGammaRatio(freedom / 2, quantile / 2), probability, 1e-10) << "p = " << probability;
    }
}

INSTANTIATE_TEST_SUITE_P(Degrees, ChiSquaredFraction,
                         testing::Values(Fraction{"OnePointOne", 1.1}, Fraction{"OnePointFiveFive", 1.556},
                                         Fraction{"TwoPointSeven", 2.7}, Fraction{"SevenPointThree", 7.3},
                                         Fraction{"FortyTwoPointFive", 42.5}, Fraction{"ThousandAndAHalf", 1000.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The check above is a check: the interval's old approximation (Wilson and
// Hilferty, clamped) misses the 2.5 % point at 1.1 degrees of freedom by
// orders of magnitude, and the distribution function sees it.
TEST(ChiSquared, TheDistributionFunctionTellsAWrongQuantile)
{
    const double a = 2 / (9 * 1.1);
    const double cube = 1 - a - 1.959964 * std::sqrt(a);
    const double wilsonHilferty = 1.1 * std::max(1e-9, cube * cube * cube);
    EXPECT_LT(lowerGammaRatio(0.55, wilsonHilferty / 2), 0.001);
    EXPECT_GT(chiSquaredQuantile(1.1, 0.025) / wilsonHilferty, 1000.0);
}

}  // namespace
