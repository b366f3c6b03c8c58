// The private-profile functions on real files in a temporary folder.
#include "temp_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kSample = "; settings\r\n"
                            "[Screen]\r\n"
                            "Width = 1024 \r\n"
                            "[particle]\r\n"
                            "count=\"  77 \"\r\n"
                            "Empty=\r\n"
                            "\r\n"
                            "[Space]\n"
                            "Size=  42abc\n"
                            "Quoted='  42abc'\n"
                            "Neg=-7\n"
                            "Word=abc\n"
                            "Hex=0x1F\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* expectedText; // with the default text "dflt"
    UINT expectedInt;         // with the default 5
};

class ProfileRead : public testing::TestWithParam<ReadCase> {
protected:
    void SetUp() override { CTempFolder::Write(m_path, kSample); }
    CTempFolder m_folder;
    std::string m_path = m_folder.File("sample.ini");
};

TEST_P(ProfileRead, ReadsTextAndIntegerAsWindowsDoes)
{
    const ReadCase& c = GetParam();
    char buffer[1024];
    const DWORD length = GetPrivateProfileStringA(c.section, c.key, "dflt", buffer, sizeof buffer, m_path.c_str());
    EXPECT_STREQ(buffer, c.expectedText);
    EXPECT_EQ(length, strlen(c.expectedText));
    EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, 5, m_path.c_str()), c.expectedInt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    testing::Values(ReadCase{"Screen", "Width", "1024", 1024}, ReadCase{"SCREEN", "wIDTH", "1024", 1024},
                    ReadCase{"Particle", "Count", "  77 ", 77}, ReadCase{"Particle", "Empty", "", 0},
                    ReadCase{"Particle", "Missing", "dflt", 5}, ReadCase{"NoSuchSection", "Width", "dflt", 5},
                    ReadCase{"Space", "Size", "42abc", 42}, ReadCase{"Space", "Quoted", "  42abc", 42},
                    ReadCase{"Space", "Neg", "-7", static_cast<UINT>(-7)}, ReadCase{"Space", "Word", "abc", 0},
                    ReadCase{"Space", "Hex", "0x1F", 31},
                    // A key of another section is not found.
                    ReadCase{"Screen", "Size", "dflt", 5}),
    [](const testing::TestParamInfo<ReadCase>& info) {
        return std::to_string(info.index) + "_" + info.param.section + "_" + info.param.key;
    });

TEST(ProfileReadFile, MissingFileGivesDefaultsAndCreatesNothing)
{
    CTempFolder folder;
    const std::string path = folder.File("none.ini");
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileStringA("Space", "Size", "1000.000000", buffer, sizeof buffer, path.c_str()), 11u);
    EXPECT_STREQ(buffer, "1000.000000");
    EXPECT_EQ(GetPrivateProfileIntA("Particle", "Count", 100, path.c_str()), 100u);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ProfileReadFile, CopiesAtMostSizeMinusOneCharacters)
{
    CTempFolder folder;
    const std::string path = folder.File("short.ini");
    CTempFolder::Write(path, "[A]\nkey=123456789\n");
    char buffer[5];
    EXPECT_EQ(GetPrivateProfileStringA("A", "key", "", buffer, sizeof buffer, path.c_str()), 4u);
    EXPECT_STREQ(buffer, "1234");
    EXPECT_EQ(GetPrivateProfileStringA("A", "none", "defaultText", buffer, sizeof buffer, path.c_str()), 4u);
    EXPECT_STREQ(buffer, "defa");
}

struct WriteCase {
    const char* name;
    const char* before; // null: no file
    const char* section;
    const char* key;
    const char* text;
    const char* after; // null: still no file
};

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyWhatIsWritten)
{
    const WriteCase& c = GetParam();
    CTempFolder folder;
    const std::string path = folder.File("edit.ini");
    if (c.before)
        CTempFolder::Write(path, c.before);
    EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.text, path.c_str()));
    if (c.after) {
        EXPECT_EQ(CTempFolder::Read(path), c.after);
    } else {
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    testing::Values(
        WriteCase{"MissingFileIsCreated", nullptr, "Screen", "Width", "800", "[Screen]\nWidth=800\n"},
        WriteCase{"KeyChangedInPlaceOtherBytesKept", "; c\r\n[Screen]\r\nWidth = 1024 \r\nHeight=768\r\n[B]\r\nWidth=1\r\n",
                  "screen", "WIDTH", "800", "; c\r\n[Screen]\r\nWidth=800\r\nHeight=768\r\n[B]\r\nWidth=1\r\n"},
        WriteCase{"MissingKeyEndsItsSection", "[A]\nx=1\n\n[B]\ny=2\n", "A", "z", "3", "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
        WriteCase{"MissingSectionEndsTheFile", "[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        WriteCase{"NullTextRemovesKey", "[A]\nx=1\ny=2\n", "a", "X", nullptr, "[A]\ny=2\n"},
        WriteCase{"NullKeyRemovesSection", "[A]\nx=1\n[B]\ny=2\n", "A", nullptr, nullptr, "[B]\ny=2\n"},
        WriteCase{"RemovingFromMissingFileCreatesNone", nullptr, "A", "x", nullptr, nullptr}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(ProfileWriteFile, SettingsSaveSequenceGivesPlainSections)
{
    CTempFolder folder;
    const std::string path = folder.File("saver.ini");
    for (const auto& [section, key, value] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"Screen", "Width", "1024"}, {"Screen", "Height", "768"}, {"Particle", "Count", "100"}, {"Space", "Size", "1000"}})
        ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, path.c_str()));
    EXPECT_EQ(CTempFolder::Read(path), "[Screen]\nWidth=1024\nHeight=768\n[Particle]\nCount=100\n[Space]\nSize=1000\n");
    EXPECT_EQ(GetPrivateProfileIntA("Screen", "Height", 0, path.c_str()), 768u);
}

TEST(ProfileWriteFile, ReplacesAtomicallyKeepingModeAndLeavingNoTemporaryFile)
{
    CTempFolder folder;
    const std::string path = folder.File("mode.ini");
    CTempFolder::Write(path, "[A]\nx=1\n");
    chmod(path.c_str(), 0640);
    struct stat before {};
    stat(path.c_str(), &before);
    ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "2", path.c_str()));
    struct stat after {};
    stat(path.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino) << "the file was rewritten in place, not replaced";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

struct ChildWriteResult {
    BOOL written;
    DWORD error;
};

// Runs `write` in a child process (for limits and user ids that must not touch the test process).
template <typename Write>
ChildWriteResult InChild(Write write)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const ChildWriteResult result = write();
        [[maybe_unused]] const ssize_t n = ::write(fds[1], &result, sizeof result);
        _exit(0);
    }
    close(fds[1]);
    ChildWriteResult result{-1, 0};
    EXPECT_EQ(read(fds[0], &result, sizeof result), static_cast<ssize_t>(sizeof result));
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return result;
}

TEST(ProfileWriteFile, FailedWriteKeepsTheOriginalWhole)
{
    CTempFolder folder;
    const std::string path = folder.File("full.ini");
    const std::string original = "[A]\nx=1\n" + std::string(4000, ';') + "\n";
    CTempFolder::Write(path, original);
    // A file-size limit below the new file's size fails its write as a full disk would.
    const ChildWriteResult result = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const BOOL written = WritePrivateProfileStringA("A", "x", "2", path.c_str());
        return ChildWriteResult{written, GetLastError()};
    });
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.error, ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(CTempFolder::Read(path), original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "temporary file left";
}

TEST(ProfileWriteFile, UnwritableFolderFailsTheWriteAndKeepsTheFile)
{
    CTempFolder programFolder;
    const std::string path = programFolder.File("saver.ini");
    CTempFolder::Write(path, "[A]\nx=1\n");
    constexpr uid_t kNobody = 65534;
    const bool asRoot = geteuid() == 0;
    // Root ignores permission bits, so the write runs as an unprivileged user in the child.
    chmod(programFolder.Path().c_str(), 0555);
    const ChildWriteResult result = InChild([&] {
        if (asRoot && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            return ChildWriteResult{-1, 0};
        const BOOL written = WritePrivateProfileStringA("A", "y", "2", path.c_str());
        return ChildWriteResult{written, GetLastError()};
    });
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.error, ERROR_ACCESS_DENIED);
    EXPECT_EQ(CTempFolder::Read(path), "[A]\nx=1\n");
}

TEST(ProfileWriteFile, RandomBytesAndVeryLongLinesAreHandled)
{
    CTempFolder folder;
    const std::string path = folder.File("noise.ini");
    std::mt19937 random(1234);
    std::string noise(256 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    noise += std::string(3 * 1024 * 1024, 'x'); // one very long line without an ending
    CTempFolder::Write(path, noise);
    char buffer[1024];
    GetPrivateProfileStringA("Zq9", "k", "d", buffer, sizeof buffer, path.c_str());
    EXPECT_STREQ(buffer, "d");
    const std::string longValue(100000, 'v');
    ASSERT_TRUE(WritePrivateProfileStringA("Zq9", "k", longValue.c_str(), path.c_str()));
    EXPECT_EQ(GetPrivateProfileStringA("Zq9", "k", "d", buffer, sizeof buffer, path.c_str()), 1023u);
    EXPECT_EQ(std::string(buffer), longValue.substr(0, 1023));
    const std::string after = CTempFolder::Read(path);
    EXPECT_EQ(after.substr(0, noise.size()), noise) << "other bytes changed";
}

} // namespace
