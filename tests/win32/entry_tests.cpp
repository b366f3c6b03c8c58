// main() of the program: the probe program prints what its WinMain receives.
#include "case_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace {

// Runs the probe through the shell once per case, then compares the line it prints and its exit
// status with the expected command line.
struct EntryCase {
    const char* arguments; // as the shell passes them
    const char* commandLine;
};

class Entry : public testing::TestWithParam<EntryCase> {};

TEST_P(Entry, PassesTheArgumentsJoinedByBlanks)
{
    const std::string command = std::string(WIN32_ENTRY_PROBE) + " " + GetParam().arguments;
    FILE* output = popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::array<char, 256> line{};
    ASSERT_NE(fgets(line.data(), line.size(), output), nullptr);
    const int status = pclose(output);
    // The two 1s are a non-null instance handle and the show command.
    const std::string expected = std::string("[") + GetParam().commandLine + "] 1 1\n";
    EXPECT_EQ(std::string(line.data()), expected);
    // The exit status keeps only the low 8 bits, so a case must stay below 256 characters; "/p
    // 4321" gives 7.
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(strlen(GetParam().commandLine)));
}

// An empty quoted argument still gets its blanks: "/p '' 7" arrives with two between p and 7.
INSTANTIATE_TEST_SUITE_P(Cases, Entry,
                         testing::Values(EntryCase{"", ""}, EntryCase{"/s", "/s"}, EntryCase{"/p 4321", "/p 4321"},
                                         EntryCase{"'  /c:12'", "/c:12"}, EntryCase{"/p '' 7", "/p  7"}),
                         [](const testing::TestParamInfo<EntryCase>& info) {
                             return testsupport::CaseName(info.param.arguments);
                         });

} // namespace
