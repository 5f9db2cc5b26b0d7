/*
 * Checks that the project's version is three dotted numbers and that the version text opens with
 * program and version, names the licence and ends its last line.
 */
#include "platform/text/version.h"

#include <regex>

#include <gtest/gtest.h>

namespace {

TEST(Version, IsTheProjectsDottedVersion)
{
    // regex_match covers the whole string, so a suffix such as "-rc1" would fail.
    EXPECT_TRUE(std::regex_match(platform::PROJECT_VERSION, std::regex(R"([0-9]+\.[0-9]+\.[0-9]+)")))
        << platform::PROJECT_VERSION;
}

TEST(Version, TextNamesTheProgramTheVersionAndTheLicence)
{
    const std::string text = platform::versionText("lptfreq-stats");
    EXPECT_EQ(text.substr(0, text.find('\n')), std::string("lptfreq-stats ") + platform::PROJECT_VERSION);
    EXPECT_NE(text.find("\nCopyright (c) 2026 The lptfreq authors\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MIT licence"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
