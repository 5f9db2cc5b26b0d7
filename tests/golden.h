// Golden screens: the text screen rendered with its colours, compared with a
// file under tests/golden/. A missing file is written and the test fails; a
// mismatch writes NAME.actual beside it and fails.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace testing_support {

::testing::AssertionResult matchesGoldenScreen(const std::string& name);

}  // namespace testing_support

#define EXPECT_GOLDEN_SCREEN(name) EXPECT_TRUE(::testing_support::matchesGoldenScreen(name))
