// The shell's path helpers, case by case as Windows answers them; the same table runs against our
// Linux layer and, in the Windows build, against the system's own functions.
#include <shlwapi.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

#ifdef _WIN32
// Runs the shell's path functions on fixed paths and compares the edited buffer and the return
// value with what Windows gives. The editing functions work in place, so each test first copies
// its path into a writable buffer of MAX_PATH characters. Backslash paths are used on both
// platforms; only a separator that a function adds itself depends on the platform, and this
// constant holds it for the expected results.
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// Marks with '|' the separators the function adds, and leaves those already in the path alone:
// Sep("C:\\x|a.ini") ends in "/a.ini" on Linux but keeps the backslash after the colon.
std::string Sep(std::string path)
{
    for (char& c : path)
        if (c == '|')
            c = kSeparator;
    return path;
}

struct RemoveCase {
    const char* name;
    const char* path;
    const char* result;
};

class RemoveExtensionCases : public testing::TestWithParam<RemoveCase> {};

TEST_P(RemoveExtensionCases, CutsTheLastExtensionOfTheFileNameOnly)
{
    char buffer[MAX_PATH];
    std::strcpy(buffer, GetParam().path);
    PathRemoveExtensionA(buffer);
    EXPECT_STREQ(buffer, GetParam().result);
}

// A dot counts only after the last separator, so "my.dir" is never cut. A blank after the dot
// means there is no extension, which is why "a.b c" stays whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveExtensionCases,
    testing::Values(RemoveCase{"LastOfTwo", "C:\\x\\a.b.scr", "C:\\x\\a.b"},
                    RemoveCase{"DotInFolderName", "C:\\my.dir\\saver", "C:\\my.dir\\saver"},
                    RemoveCase{"DotInFolderAndFile", "C:\\my.dir\\saver.scr", "C:\\my.dir\\saver"},
                    RemoveCase{"BlankAfterTheDot", "C:\\x\\a.b c", "C:\\x\\a.b c"},
                    RemoveCase{"NoExtension", "saver", "saver"}),
    [](const testing::TestParamInfo<RemoveCase>& info) { return info.param.name; });

struct AddCase {
    const char* name;
    const char* path;
    const char* extension;
    BOOL added;
    const char* result;
};

class AddExtensionCases : public testing::TestWithParam<AddCase> {};

TEST_P(AddExtensionCases, AddsOnlyToANameWithoutExtension)
{
    char buffer[MAX_PATH];
    std::strcpy(buffer, GetParam().path);
    EXPECT_EQ(PathAddExtensionA(buffer, GetParam().extension), GetParam().added);
    // A refused call must leave the path as it was.
    EXPECT_STREQ(buffer, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddExtensionCases,
    testing::Values(AddCase{"PlainName", "C:\\x\\saver", ".ini", TRUE, "C:\\x\\saver.ini"},
                    AddCase{"NameThatStillHasAnExtension", "C:\\x\\a.b", ".ini", FALSE, "C:\\x\\a.b"},
                    AddCase{"DotInFolderName", "C:\\my.dir\\saver", ".ini", TRUE, "C:\\my.dir\\saver.ini"},
                    AddCase{"EmptyPath", "", ".ini", TRUE, ".ini"}),
    [](const testing::TestParamInfo<AddCase>& info) { return info.param.name; });

TEST(AddExtensionLimit, RefusesAResultOfMaxPathOrMore)
{
    char buffer[MAX_PATH];
    // 256 characters plus the 4 of ".ini" make 260, which is MAX_PATH and leaves no room for the
    // terminating null. One character fewer gives 259, the longest result allowed.
    std::memset(buffer, 'a', MAX_PATH - 4);
    buffer[MAX_PATH - 4] = '\0';
    EXPECT_FALSE(PathAddExtensionA(buffer, ".ini"));
    EXPECT_EQ(std::strlen(buffer), size_t(MAX_PATH - 4));
    buffer[MAX_PATH - 5] = '\0';
    EXPECT_TRUE(PathAddExtensionA(buffer, ".ini"));
    EXPECT_EQ(std::strlen(buffer), size_t(MAX_PATH - 1));
}

TEST(AppendPath, JoinsWithOneSeparator)
{
    const struct {
        const char* path;
        const char* more;
        std::string result;
    } cases[] = {
        {"C:\\x", "Sparkdrift", Sep("C:\\x|Sparkdrift")},
        {"C:\\x\\", "Sparkdrift", "C:\\x\\Sparkdrift"},
        {"C:\\x", "\\a.ini", Sep("C:\\x|a.ini")},
    };
    for (const auto& c : cases) {
        char buffer[MAX_PATH];
        std::strcpy(buffer, c.path);
        EXPECT_TRUE(PathAppendA(buffer, c.more)) << c.path << " + " << c.more;
        EXPECT_EQ(std::string(buffer), c.result) << c.path << " + " << c.more;
    }
    char full[MAX_PATH];
    // 257 characters, one separator and "bb" make 260, again one too many with the terminating
    // null.
    std::memset(full, 'a', MAX_PATH - 3);
    full[MAX_PATH - 3] = '\0';
    EXPECT_FALSE(PathAppendA(full, "bb"));
}

TEST(FindFileName, IsTheLastComponent)
{
    EXPECT_STREQ(PathFindFileNameA("C:\\x\\a.ini"), "a.ini");
    EXPECT_STREQ(PathFindFileNameA("a.ini"), "a.ini");
    // A trailing separator does not start a new, empty component; it stays with the last one.
    EXPECT_STREQ(PathFindFileNameA("C:\\x\\"), "x\\");
}

#ifndef _WIN32
TEST(PathHelpersOnLinux, SlashSeparatesTooAndIsThePathsOwn)
{
    char buffer[MAX_PATH] = "/opt/my.savers/a.b.scr";
    PathRemoveExtensionA(buffer);
    EXPECT_STREQ(buffer, "/opt/my.savers/a.b");
    // What is left, "a.b", still ends in an extension, so nothing is added.
    EXPECT_FALSE(PathAddExtensionA(buffer, ".ini"));
    std::strcpy(buffer, "/opt/my.savers/saver");
    EXPECT_TRUE(PathAddExtensionA(buffer, ".ini"));
    EXPECT_STREQ(buffer, "/opt/my.savers/saver.ini");
    EXPECT_STREQ(PathFindFileNameA("/opt/savers/saver.ini"), "saver.ini");
}
#endif

} // namespace
