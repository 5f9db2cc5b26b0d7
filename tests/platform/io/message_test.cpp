// The program's messages: the journal's stream recognised by JOURNAL_STREAM,
// and the text with the priority there and the program's name elsewhere.
#include "platform/io/message.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace {

using platform::journalStreamNames;
using platform::messageText;
using platform::Priority;

// One row of the table for journalStreamNames: the text of JOURNAL_STREAM and whether it names the
// fixed device and inode.
struct StreamCase {
    const char* name;
    // Null stands for a variable that is not set, "" for one that is set but empty; neither names
    // a stream.
    const char* journalStream;
    bool names;  // of device 2049, inode 123456
};

class JournalStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(JournalStream, NamesStandardErrorOnlyByItsDeviceAndInode)
{
    const StreamCase& c = GetParam();
    // Device and inode are the same for each row, so the outcome depends on the text alone.
    EXPECT_EQ(journalStreamNames(c.journalStream, 2049, 123456), c.names);
}

// The whole text must be two plain decimal numbers with a colon between them. 0x801 is 2049, so
// the Hexadecimal row has the right device and is still refused for its form; TooLarge has an
// inode that does not fit 64 bits.
INSTANTIATE_TEST_SUITE_P(Table, JournalStream,
                         ::testing::Values(StreamCase{"Same", "2049:123456", true},
                                           StreamCase{"Unset", nullptr, false},
                                           StreamCase{"Empty", "", false},
                                           StreamCase{"OtherInode", "2049:123457", false},
                                           StreamCase{"OtherDevice", "2050:123456", false},
                                           StreamCase{"NoInode", "2049:", false},
                                           StreamCase{"NoColon", "2049123456", false},
                                           StreamCase{"TrailingText", "2049:123456x", false},
                                           StreamCase{"Hexadecimal", "0x801:123456", false},
                                           StreamCase{"Negative", "-2049:123456", false},
                                           StreamCase{"TooLarge", "2049:99999999999999999999999", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
    const char* name;
    Priority priority;
    const char* text;
    // Whether the program's name goes before the text outside the journal; the usage rows pass
    // false because their text stands by itself.
    bool named;
    bool toJournal;
    // The complete output, with the newline that messageText adds after the text.
    const char* written;
};

class MessageText : public ::testing::TestWithParam<TextCase> {};

TEST_P(MessageText, CarriesThePriorityInTheJournalAndTheNameElsewhere)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(messageText(c.priority, c.text, c.named, c.toJournal), c.written);
}

// The journal takes a priority per line, so "one\ntwo" becomes two lines that each start with <4>.
// The usage text already ends in a newline: on a terminal the added one makes a blank line, while
// in the journal no bare <3> line follows.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageText,
    ::testing::Values(
        TextCase{"ErrorOnATerminal", Priority::Error, "--gate: bad value \"3\"", true, false,
                 "lptfreq: --gate: bad value \"3\"\n"},
        TextCase{"ErrorInTheJournal", Priority::Error, "--gate: bad value \"3\"", true, true,
                 "<3>--gate: bad value \"3\"\n"},
        TextCase{"WarningInTheJournal", Priority::Warning, "no signal", true, true, "<4>no signal\n"},
        TextCase{"InfoInTheJournal", Priority::Info, "started: board sim", true, true, "<6>started: board sim\n"},
        TextCase{"WarningOnATerminalHasNoPriority", Priority::Warning, "no signal", true, false, "lptfreq: no signal\n"},
        // The usage line and its blank line, as ever; the journal takes no empty entry.
        TextCase{"UsageOnATerminal", Priority::Error, "syntax: lptfreq reference frequency(Hz)\n", false, false,
                 "syntax: lptfreq reference frequency(Hz)\n\n"},
        TextCase{"UsageInTheJournal", Priority::Error, "syntax: lptfreq reference frequency(Hz)\n", false, true,
                 "<3>syntax: lptfreq reference frequency(Hz)\n"},
        TextCase{"EveryLineInTheJournal", Priority::Warning, "one\ntwo", true, true, "<4>one\n<4>two\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard error put on a file of the test's own, as systemd puts it on the
// journal's socket, and JOURNAL_STREAM set as systemd sets it.
class StandardErrorStream : public ::testing::Test {
protected:
    // Points descriptor 2 at a fresh file and works out the JOURNAL_STREAM text that names it.
    // Setting the variable is left to each test.
    void SetUp() override
    {
        // One file per test process: ctest runs this fixture's tests side by side.
        path_ = ::testing::TempDir() + "standard_error_stream." + std::to_string(getpid()) + ".txt";
        // Anything still buffered goes to the real standard error before descriptor 2 changes its
        // target.
        std::fflush(stderr);
        // Taken before the first assertion, so TearDown has a descriptor to restore even when
        // SetUp stops early.
        saved_ = dup(STDERR_FILENO);
        std::FILE* file = std::fopen(path_.c_str(), "w");
        ASSERT_NE(file, nullptr);
        // After dup2, descriptor 2 refers to the open file by itself, so closing the stream does
        // not close it.
        dup2(fileno(file), STDERR_FILENO);
        std::fclose(file);
        struct stat status {};
        // Asked of descriptor 2 rather than of the path, since the device and inode must be those
        // of standard error as it now stands.
        ASSERT_EQ(fstat(STDERR_FILENO, &status), 0);
        named_ = std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    }
    // Standard error is put back before its copy is closed, and the variable is removed so that a
    // later test in the same process does not see it.
    void TearDown() override
    {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        unsetenv("JOURNAL_STREAM");
        std::remove(path_.c_str());
    }
    // Reads the file back by its path through a second stream, which leaves the write position of
    // descriptor 2 alone. A file that cannot be opened reads as empty text.
    std::string written() const
    {
        std::string text;
        if (std::FILE* file = std::fopen(path_.c_str(), "r")) {
            // An int holds EOF apart from the byte 0xFF; a char could confuse the two.
            for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
            std::fclose(file);
        }
        return text;
    }
    std::string path_;
    // Device and inode of the file in decimal, as "2049:123456".
    std::string named_;
    int saved_ = -1;
};

TEST_F(StandardErrorStream, IsTheJournalWhereJournalStreamNamesIt)
{
    setenv("JOURNAL_STREAM", named_.c_str(), 1);
    EXPECT_TRUE(platform::standardErrorIsJournal());
    platform::say(Priority::Warning, "no signal");
    EXPECT_EQ(written(), "<4>no signal\n");
}

// The added digit turns an inode such as 123456 into 1234560 while the device stays right, so a
// match on the device alone would fail here. The message then takes the terminal's form.
TEST_F(StandardErrorStream, IsNotTheJournalWhereJournalStreamNamesAnotherFile)
{
    setenv("JOURNAL_STREAM", (named_ + "0").c_str(), 1);  // another inode
    EXPECT_FALSE(platform::standardErrorIsJournal());
    platform::say(Priority::Warning, "no signal");
    EXPECT_EQ(written(), "lptfreq: no signal\n");
}

}  // namespace
