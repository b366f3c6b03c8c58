// The private-profile functions on real files in a temporary folder.
#include "bytes_read.h"
#include "child_process.h"
#include "temp_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks reading, editing and replacing of INI files by comparing returned values, whole file
// contents and the folder's listing afterwards. Tables drive the plain read and write cases, each
// on a file in a folder of its own. Tests that need a resource limit, another user id or a time
// limit do that part in a child process, and the write results come back through the child's
// output. The later tests cover caching, links, FIFOs and leftover temporary files, where what
// stays on disk matters as much as the value returned.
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
    // Must stay declared before m_path, whose initializer calls File() on it; members are
    // initialized in order of declaration.
    CTempFolder m_folder;
    std::string m_path = m_folder.File("sample.ini");
};

TEST_P(ProfileRead, ReadsTextAndIntegerAsWindowsDoes)
{
    const ReadCase& c = GetParam();
    char buffer[1024];
    const DWORD length = GetPrivateProfileStringA(c.section, c.key, "dflt", buffer, sizeof buffer, m_path.c_str());
    EXPECT_STREQ(buffer, c.expectedText);
    // The returned length leaves out the terminator, so an empty value gives 0 and not the length
    // of "dflt".
    EXPECT_EQ(length, strlen(c.expectedText));
    EXPECT_EQ(GetPrivateProfileIntA(c.section, c.key, 5, m_path.c_str()), c.expectedInt);
}

// Names match in any case, and blanks around a value go unless quotes hold them: count gives "  77
// " as text but 77 as a number. A key that exists without a number gives 0 (Empty, Word), while
// the default 5 comes back only for a missing key or section. Digits count up to the first other
// character, so "42abc" is 42, and 0x1F is read as hexadecimal 31.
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
    // The text has 11 characters and fits the 16-byte buffer, so the default comes back uncut.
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
    // Five bytes hold four characters and the terminator. The result is the 4 characters copied,
    // not the 9 the value has, so a caller sees a cut only by comparing with the size minus one.
    EXPECT_EQ(GetPrivateProfileStringA("A", "key", "", buffer, sizeof buffer, path.c_str()), 4u);
    EXPECT_STREQ(buffer, "1234");
    // A default is cut by the same rule as a value found in the file.
    EXPECT_EQ(GetPrivateProfileStringA("A", "none", "defaultText", buffer, sizeof buffer, path.c_str()), 4u);
    EXPECT_STREQ(buffer, "defa");
}

// A null text removes the key and a null key removes the whole section; the table passes both as
// they would reach the function.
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
    // Success is expected in every row, even for removing a key from a file that doesn't exist.
    EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.text, path.c_str()));
    if (c.after) {
        EXPECT_EQ(CTempFolder::Read(path), c.after);
    } else {
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// A changed line is written anew as key=value but keeps the file's own spelling: "Width = 1024 "
// set through "WIDTH" becomes "Width=800", and the Width in [B] stays. A new key goes after the
// last filled line of its section, so z=3 lands before the blank line that precedes [B]. New lines
// take the ending the file already uses, and a last line without one is ended first, as "x=1" is
// before [B] is appended.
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
        WriteCase{"RemovingFromMissingFileCreatesNone", nullptr, "A", "x", nullptr, nullptr},
        WriteCase{"CarriageReturnLinesKeepTheirEnding", "[A]\rx=1\r[B]\ry=2\r", "A", "z", "3", "[A]\rx=1\rz=3\r[B]\ry=2\r"},
        WriteCase{"Utf8MarkStaysInFront", "\xEF\xBB\xBF[A]\nx=1\n", "a", "x", "2", "\xEF\xBB\xBF[A]\nx=2\n"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(ProfileWriteFile, SettingsSaveSequenceGivesPlainSections)
{
    CTempFolder folder;
    const std::string path = folder.File("saver.ini");
    for (const auto& [section, key, value] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"Screen", "Width", "1024"}, {"Screen", "Height", "768"}, {"Particle", "Count", "100"}, {"Space", "Size", "1000"}})
        ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, path.c_str()));
    // Sections stand in the order they were first written, and Height joins the existing [Screen]
    // instead of opening a second one.
    EXPECT_EQ(CTempFolder::Read(path), "[Screen]\nWidth=1024\nHeight=768\n[Particle]\nCount=100\n[Space]\nSize=1000\n");
    EXPECT_EQ(GetPrivateProfileIntA("Screen", "Height", 0, path.c_str()), 768u);
}

TEST(ProfileWriteFile, ReplacesAtomicallyKeepingModeAndLeavingNoTemporaryFile)
{
    CTempFolder folder;
    const std::string path = folder.File("mode.ini");
    CTempFolder::Write(path, "[A]\nx=1\n");
    // Set after the file is created, so the umask has no say in the mode that must survive the
    // replacement.
    chmod(path.c_str(), 0640);
    struct stat before {};
    stat(path.c_str(), &before);
    ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "2", path.c_str()));
    struct stat after {};
    stat(path.c_str(), &after);
    // The old file still holds its inode while its replacement is being written, so two files
    // can't share the number; an equal number means the same file was written over.
    EXPECT_NE(before.st_ino, after.st_ino) << "the file was rewritten in place, not replaced";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // One entry, the INI file itself, means the temporary file was renamed or removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// Crosses from child to parent as raw bytes, so it may hold only plain values, no pointers or
// strings.
struct ChildWriteResult {
    BOOL written;
    DWORD error;
};

// Runs `write` in a child process (for limits and user ids that must not touch the test process).
template <typename Write>
ChildWriteResult InChild(Write write)
{
    // The child's exit code is 0 only if the whole struct went out, which lets the parent tell a
    // lost result from a failed write.
    testsupport::ChildProcess child([&] {
        const ChildWriteResult result = write();
        return ::write(STDOUT_FILENO, &result, sizeof result) == sizeof result ? 0 : 1;
    });
    EXPECT_EQ(child.WaitForExit(std::chrono::seconds(20)), 0);
    const std::string bytes = child.Output();
    // Starts at -1, which is neither TRUE nor FALSE: if the child delivers nothing, a caller's
    // EXPECT_FALSE on it fails instead of passing by accident.
    ChildWriteResult result{-1, 0};
    EXPECT_EQ(bytes.size(), sizeof result);
    if (bytes.size() == sizeof result)
        std::memcpy(&result, bytes.data(), sizeof result);
    return result;
}

TEST(ProfileWriteFile, FailedWriteKeepsTheOriginalWhole)
{
    CTempFolder folder;
    const std::string path = folder.File("full.ini");
    // 8 + 4000 + 1 = 4009 bytes, well over the 1024-byte limit set below, so the new contents
    // can't be written whole.
    const std::string original = "[A]\nx=1\n" + std::string(4000, ';') + "\n";
    CTempFolder::Write(path, original);
    // A file-size limit below the new file's size fails its write as a full disk would.
    const ChildWriteResult result = InChild([&] {
        // By default this signal ends the process at the first write past the limit. Ignored, it
        // lets the write fail with an error that the function can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const BOOL written = WritePrivateProfileStringA("A", "x", "2", path.c_str());
        // The last error belongs to the calling thread, so it has to be read here in the child;
        // the parent would see only its own.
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
        // The group is changed first, because after setuid the process no longer has the right to
        // change it. If either call fails, -1 makes the parent's check fail rather than let a
        // write as root count.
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
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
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
    // The value of 100000 characters is stored whole, but a 1024-byte buffer takes 1023 of them.
    EXPECT_EQ(GetPrivateProfileStringA("Zq9", "k", "d", buffer, sizeof buffer, path.c_str()), 1023u);
    EXPECT_EQ(std::string(buffer), longValue.substr(0, 1023));
    const std::string after = CTempFolder::Read(path);
    // Only the old length is compared, since the new section follows the noise.
    EXPECT_EQ(after.substr(0, noise.size()), noise) << "other bytes changed";
}

TEST(ProfileWriteFile, Utf16FileGetsItsNewLinesInUtf16WithItsOwnEndings)
{
    CTempFolder folder;
    const std::string path = folder.File("unicode.ini");
    // The length is given because the zero bytes would end a plain C string: 2 for the mark, then
    // 8 characters of 2 bytes. The digit is written \x31 since "\01" would be read as one octal
    // escape.
    const std::string before("\xFF\xFE[\0A\0]\0\n\0x\0=\0\x31\0\n\0", 18);
    CTempFolder::Write(path, before);
    ASSERT_TRUE(WritePrivateProfileStringA("A", "y", "2", path.c_str()));
    // [A] is the last section, so the new line is simply added at the end: four characters, 8
    // bytes, with the file's bare \n.
    EXPECT_EQ(CTempFolder::Read(path), before + std::string("y\0=\0\x32\0\n\0", 8));
}

namespace fs = std::filesystem;

TEST(ProfileReadFile, ReadsAnUnchangedFileOnceForManyCalls)
{
    CTempFolder folder;
    const std::string path = folder.File("big.ini");
    const std::string comments(200000, ';');
    CTempFolder::Write(path, "[Screen]\nWidth=1\nHeight=2\n" + comments + "\n[Particle]\nCount=3\n");
    const uint64_t before = testsupport::BytesReadByThisProcess();
    EXPECT_EQ(GetPrivateProfileIntA("Screen", "Width", 0, path.c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileIntA("Screen", "Height", 0, path.c_str()), 2u);
    EXPECT_EQ(GetPrivateProfileIntA("Particle", "Count", 0, path.c_str()), 3u);
    // The file has 200046 bytes. One read stays far below the limit of 400000, while two reads
    // come to 400092 and pass it.
    EXPECT_LT(testsupport::BytesReadByThisProcess() - before, 2 * comments.size()) << "read more than once";
    // A file replaced since is read again.
    CTempFolder::Write(path + ".new", "[Screen]\nWidth=7\n");
    // The rename puts a different, much shorter file under the same path, so contents kept from
    // the earlier calls must not be used.
    fs::rename(path + ".new", path);
    EXPECT_EQ(GetPrivateProfileIntA("Screen", "Width", 0, path.c_str()), 7u);
}

// What only this system has: links, FIFOs, devices. A FIFO is the safe stand-in for a device node.
class ProfileFileKinds : public testing::Test {
protected:
    std::string MakeFifo(const std::string& name)
    {
        const std::string path = m_folder.File(name);
        // ASSERT_EQ can't be used here: it returns without a value, which a function returning a
        // string doesn't allow.
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        return path;
    }
    // symlink_status looks at the path itself, so a link that leads to a FIFO doesn't count as
    // one.
    static bool IsFifo(const std::string& path) { return fs::is_fifo(fs::symlink_status(path)); }

    CTempFolder m_folder;
};

TEST_F(ProfileFileKinds, AWriteThroughALinkChangesTheFileItPointsTo)
{
    const std::string target = m_folder.File("real.ini");
    CTempFolder::Write(target, "[A]\nx=1\n");
    const std::string link = m_folder.File("link.ini");
    // A relative target is resolved from the link's folder, not from the working directory of the
    // test.
    fs::create_symlink("real.ini", link);
    ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "2", link.c_str()));
    EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced";
    EXPECT_EQ(CTempFolder::Read(target), "[A]\nx=2\n");
}

TEST_F(ProfileFileKinds, AWriteThroughALinkToNothingCreatesTheFileItNames)
{
    fs::create_directory(m_folder.File("sub"));
    const std::string link = m_folder.File("link.ini");
    // The target doesn't exist yet, so the write has to follow the link by its text and create the
    // file in "sub", not beside the link.
    fs::create_symlink("sub/new.ini", link);
    ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "1", link.c_str()));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(CTempFolder::Read(m_folder.File("sub/new.ini")), "[A]\nx=1\n");
}

TEST_F(ProfileFileKinds, AWriteThroughALinkToAnythingButAFileFailsAndTouchesNothing)
{
    const std::string fifo = MakeFifo("device");
    const std::string link = m_folder.File("link.ini");
    fs::create_symlink(fifo, link);
    EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "1", link.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsFifo(fifo)) << "what the link points to was replaced";
    EXPECT_TRUE(fs::is_symlink(link));
    // The FIFO and the link are the two entries; a third would be a temporary file left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path()), {}), 2);
}

TEST_F(ProfileFileKinds, AFifoReadsAsNoFileWithoutBlockingAndIsNeverReplaced)
{
    const std::string fifo = MakeFifo("fifo.ini");
    // A read that blocked would never return: the child is given two seconds.
    testsupport::ChildProcess child([&] {
        char buffer[16];
        GetPrivateProfileStringA("A", "x", "none", buffer, sizeof buffer, fifo.c_str());
        // Both readers must give their defaults, "none" and 5, just as for a missing file.
        return std::string(buffer) == "none" && GetPrivateProfileIntA("A", "x", 5, fifo.c_str()) == 5 ? 0 : 1;
    });
    EXPECT_EQ(child.WaitForExit(std::chrono::seconds(2)), 0) << "the read blocked or gave a value";
    EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "1", fifo.c_str()));
    EXPECT_TRUE(IsFifo(fifo));
}

TEST_F(ProfileFileKinds, AWriteRemovesTheTemporaryFilesAKilledWriterLeft)
{
    const std::string path = m_folder.File("edit.ini");
    CTempFolder::Write(path, "[A]\nx=1\n");
    // Both names are a dot, the file's name and a suffix, one of eight hexadecimal digits and one
    // of six letters and digits; both must go.
    for (const char* left : {".edit.ini.0a1b2c3d", ".edit.ini.Xy12Zw"})
        CTempFolder::Write(m_folder.File(left), "[A]\n");
    // Near misses that must stay: a suffix of seven characters, a name without the leading dot,
    // and a leftover of another INI file.
    for (const char* other : {".edit.ini.notours", "edit.ini.bak", ".other.ini.0a1b2c3d"})
        CTempFolder::Write(m_folder.File(other), "");
    ASSERT_TRUE(WritePrivateProfileStringA("A", "x", "2", path.c_str()));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder.Path()))
        names.push_back(entry.path().filename().string());
    // Directory entries come in no set order, so they are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".edit.ini.notours", ".other.ini.0a1b2c3d", "edit.ini", "edit.ini.bak"}));
}

} // namespace
