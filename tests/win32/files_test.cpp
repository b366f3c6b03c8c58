// Files, folders and the application-data folder as the settings store uses them; the same cases run
// against our Linux layer and, in the Windows build, against the system's own functions.
#include "temp_folder.h"

#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// GoogleTest makes a new fixture for each test, so each one works in a folder object of its own.
class FilesTest : public testing::Test {
protected:
    CTempFolder m_folder{"sparkdrift-files"};
};

// CREATE_NEW makes the existence check and the creation one step, so only one caller can make the
// file. The file lives exactly as long as its one handle.
TEST_F(FilesTest, CreateNewMakesAFileOnceAndDeleteOnCloseRemovesItWithTheHandle)
{
    const std::string path = m_folder.File("probe");
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(fs::exists(path));
    // All sharing is allowed on this second call, yet it must fail because the name is taken.
    EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    // The last error is read straight after the failing call, here and below, because a later
    // system call may overwrite it.
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(fs::exists(path));
}

// The two errors let a caller tell a file that is not there yet from a folder that must be made
// first.
TEST_F(FilesTest, OpeningWhatIsMissingTellsAMissingFileFromAMissingFolder)
{
    EXPECT_EQ(CreateFileA(m_folder.File("missing").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // CREATE_NEW makes the file but not the folder above it, so a missing "no" gives the path
    // error.
    EXPECT_EQ(CreateFileA(m_folder.File("no/file").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, AttributesTellFoldersFilesAndNothing)
{
    CTempFolder::Write(m_folder.File("a.ini"), "x");
    EXPECT_NE(GetFileAttributesA(m_folder.Path().c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    const DWORD file = GetFileAttributesA(m_folder.File("a.ini").c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, so it is ruled out before
    // that bit is read; otherwise a missing file would be reported as a folder.
    ASSERT_NE(file, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(file & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(GetFileAttributesA(m_folder.File("b.ini").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, CreateDirectoryMakesOneFolder)
{
    const std::string folder = m_folder.File("Sparkdrift");
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_TRUE(fs::is_directory(folder));
    // A folder that is already there is a failure with its own error, which a caller can treat as
    // success.
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Only the last part of a path is made: with "a" missing, "a/b" fails and nothing is created.
    EXPECT_FALSE(CreateDirectoryA(m_folder.File("a/b").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, CopyFileCopiesTheBytesAndCanRefuseToOverwrite)
{
    const std::string from = m_folder.File("from.ini");
    const std::string to = m_folder.File("to.ini");
    CTempFolder::Write(from, "[A]\r\nx=1\r\n");
    ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), TRUE));
    EXPECT_EQ(CTempFolder::Read(to), "[A]\r\nx=1\r\n");
    // The source is changed so that a refused copy and a completed one leave different bytes in
    // the target.
    CTempFolder::Write(from, "[A]\r\nx=2\r\n");
    // TRUE as the last argument means fail if the target exists; FALSE, further down, overwrites
    // it.
    EXPECT_FALSE(CopyFileA(from.c_str(), to.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(CTempFolder::Read(to), "[A]\r\nx=1\r\n");
    EXPECT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE));
    EXPECT_EQ(CTempFolder::Read(to), "[A]\r\nx=2\r\n");
    EXPECT_FALSE(CopyFileA(m_folder.File("missing").c_str(), to.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// OPEN_ALWAYS succeeds either way, so the last error is the only sign of which happened:
// ERROR_SUCCESS for a new file, ERROR_ALREADY_EXISTS for one that was there.
TEST_F(FilesTest, OpenAlwaysTellsWhetherTheFileWasThere)
{
    const std::string path = m_folder.File("a.ini");
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // This must be read before CloseHandle, and it shows that success clears an older error
    // instead of leaving it.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(file);
    EXPECT_TRUE(fs::exists(path));
    file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(file);
}

// Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened, and the error is access denied,
// not a missing file.
TEST_F(FilesTest, AFolderDoesNotOpenAsAFile)
{
    EXPECT_EQ(CreateFileA(m_folder.Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FilesTest, AnOpenFileTellsItsKindSizeAndFinalPath)
{
    const std::string path = m_folder.File("sized.ini");
    CTempFolder::Write(path, std::string(1234, 'x'));
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(file), FILE_TYPE_DISK);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 1234);
    char finalPath[1024];
    const DWORD length =
        GetFinalPathNameByHandleA(file, finalPath, sizeof finalPath, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // On success the length leaves out the closing null, so it is below the buffer size and equals
    // strlen. A length at or above the size means the path did not fit.
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, sizeof finalPath);
    EXPECT_EQ(length, std::strlen(finalPath));
    // With room for 4 characters the call returns the size needed, which is more than 4.
    EXPECT_GT(GetFinalPathNameByHandleA(file, finalPath, 4, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS), 4u)
        << "a buffer too small gets the size it needs";
    // Filled again, as the buffer cannot be relied on after the call that was too short.
    GetFinalPathNameByHandleA(file, finalPath, sizeof finalPath, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(file);
    EXPECT_EQ(fs::path(finalPath).filename(), "sized.ini");
    // An invalid result has the directory bit set, so this also fails when the final path names
    // nothing.
    EXPECT_EQ(GetFileAttributesA(finalPath) & FILE_ATTRIBUTE_DIRECTORY, 0u) << finalPath;
}

// The path of an open handle, or an empty string when the call fails or the path does not fit in
// 1024 characters. An empty result then fails the callers' name comparison.
std::string FinalPathOf(HANDLE file)
{
    char path[1024];
    const DWORD length = GetFinalPathNameByHandleA(file, path, sizeof path, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

// Windows refuses to move a file over one that is open; where the move is let through, the open file
// still goes by the name it had (a save that looks up where a settings file lives must find it there
// while another program replaces it). A name that merely ends as Linux marks a removed file's is kept.
TEST_F(FilesTest, AnOpenFileKeepsItsNameWhenAnotherIsMovedOverIt)
{
    for (const char* name : {"replaced.ini", "replaced.ini (deleted)"}) {
        const std::string path = m_folder.File(name), newer = m_folder.File("newer.ini");
        CTempFolder::Write(path, "old");
        // Delete sharing is granted so that the handle itself does not forbid the replacement by
        // its share mode.
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(fs::path(FinalPathOf(file)).filename(), name) << "before the move";
        CTempFolder::Write(newer, "new");
        // Both outcomes are accepted, but a refusal must be access denied. After a refusal the old
        // file is still at the path; after a move the new one is.
        if (!MoveFileExA(newer.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << name;
        }
        // Asked before the handle is closed, as the path comes from the handle and not from the
        // name.
        const std::string finalPath = FinalPathOf(file);
        CloseHandle(file);
        EXPECT_EQ(fs::path(finalPath).filename(), name) << finalPath;
        // The name must also lead to a file, whichever of the two it is by now.
        EXPECT_NE(GetFileAttributesA(finalPath.c_str()), INVALID_FILE_ATTRIBUTES) << finalPath;
        std::error_code ignored;
        // After a refused move the newer file is still there; after a completed one there is
        // nothing to remove, and the error code keeps a failure from throwing.
        fs::remove(newer, ignored);
    }
}

// A device opens like a file, so the file type is what tells a caller that it is not on a disk.
TEST_F(FilesTest, ADeviceIsNoDiskFile)
{
#ifdef _WIN32
    const char* device = "NUL";
#else
    const char* device = "/dev/null";
#endif
    const HANDLE file = CreateFileA(device, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(file), FILE_TYPE_CHAR);
    CloseHandle(file);
}

TEST_F(FilesTest, MoveReplacesOnlyWhenAskedAndDeleteRemoves)
{
    const std::string from = m_folder.File("new.ini");
    const std::string to = m_folder.File("old.ini");
    CTempFolder::Write(from, "new");
    CTempFolder::Write(to, "old");
    // With no flags an existing target makes the move fail and stay untouched. The error is
    // ERROR_ALREADY_EXISTS, where CopyFileA gives ERROR_FILE_EXISTS.
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(CTempFolder::Read(to), "old");
    ASSERT_TRUE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(CTempFolder::Read(to), "new");
    EXPECT_FALSE(fs::exists(from));
    // The first move took the source away, so now the missing source is reported although the
    // target exists.
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(DeleteFileA(to.c_str()));
    EXPECT_FALSE(fs::exists(to));
    // Deleting twice is an error, so a caller that only wants the file gone has to accept
    // ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(DeleteFileA(to.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

#ifdef _WIN32
// Read and write sharing lets two of these handles be open on one file at once, which the lock
// test needs. The caller closes the handle.
HANDLE OpenReadWrite(const std::string& path, DWORD disposition)
{
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST_F(FilesTest, WrittenBytesReadBackAndReadingEndsWithZeroBytes)
{
    const std::string path = m_folder.File("data");
    const HANDLE writer = OpenReadWrite(path, CREATE_ALWAYS);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // The length is given because of the null inside: 3 + 1 + 3 + 2 = 9 bytes. Without it the
    // string would end after "one".
    const std::string bytes("one\0two\r\n", 9);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(writer, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_EQ(written, bytes.size());
    EXPECT_TRUE(FlushFileBuffers(writer));
    CloseHandle(writer);
    const HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    char buffer[64];
    DWORD read = 0;
    // Asking for 64 bytes when 9 are left succeeds and reports 9.
    EXPECT_TRUE(ReadFile(reader, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), bytes);
    // The end of the file is no failure: the call returns true with zero bytes, so a read loop
    // must stop on the count.
    EXPECT_TRUE(ReadFile(reader, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u);
    CloseHandle(reader);
}

// The locks of two handles of the same file, as two processes hold them.
TEST_F(FilesTest, AnExclusiveLockKeepsOtherHandlesOutUntilItIsReleasedOrClosed)
{
    const std::string path = m_folder.File("lock");
    const HANDLE first = OpenReadWrite(path, OPEN_ALWAYS), second = OpenReadWrite(path, OPEN_ALWAYS);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    // The zeroed structure sets the start of the range to 0, and the two MAXDWORD values are the
    // low and high halves of its length, so the range covers the whole file.
    OVERLAPPED whole{};
    ASSERT_TRUE(LockFileEx(first, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
    // Without LOCKFILE_FAIL_IMMEDIATELY this call would wait for the first handle, which the same
    // thread holds, and the test would hang.
    EXPECT_FALSE(LockFileEx(second, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    EXPECT_TRUE(UnlockFileEx(first, 0, MAXDWORD, MAXDWORD, &whole));
    EXPECT_TRUE(LockFileEx(second, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole));
    CloseHandle(second); // closing ends the lock
    // This succeeds only if closing the second handle released the lock it was still holding.
    EXPECT_TRUE(LockFileEx(first, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole));
    CloseHandle(first);
}

// The names that match the pattern, without their folder, or an empty list when the search finds
// nothing. They are sorted because the order of a search is not fixed.
std::vector<std::string> Found(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileA has already filled in the first name, so it is taken before the next one is
    // asked for.
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    // A search that ends for any other reason would give an incomplete list. It is checked before
    // FindClose can change the error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(FilesTest, AFolderSearchFindsTheNamesItsPatternMatches)
{
    // The upper-case name shows that matching ignores case; it sorts first below because capitals
    // come before small letters in byte order.
    for (const char* name : {"a.ini", "a.ini.saving", "a.ini.saving-12-0", "A.INI.SAVING-3", "b.ini.saving"})
        CTempFolder::Write(m_folder.File(name), "x");
    const struct {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"a.ini.saving*", {"A.INI.SAVING-3", "a.ini.saving", "a.ini.saving-12-0"}},
        {"?.ini", {"a.ini"}},
        {"*.saving", {"a.ini.saving", "b.ini.saving"}},
        {"c*", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Found(m_folder.File(c.pattern)), c.names) << c.pattern;
    WIN32_FIND_DATAA found{};
    // A search without a match fails at once with ERROR_FILE_NOT_FOUND; ERROR_NO_MORE_FILES is
    // kept for the end of one that found something.
    EXPECT_EQ(FindFirstFileA(m_folder.File("c*").c_str(), &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(ErrorText, IsTheSystemsSentenceEndingInALineBreak)
{
    char text[256];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        ERROR_ACCESS_DENIED, 0, text, sizeof text, nullptr);
    // Guards the next line, which steps back two characters from the end of the text.
    ASSERT_GT(length, 2u);
    EXPECT_EQ(std::string(text + length - 2), "\r\n");
    // The first letter is left out so that "Access" and "access" both match.
    EXPECT_NE(std::string(text).find("ccess"), std::string::npos) << text;
}

TEST(ApplicationDataFolder, IsAnExistingFolder)
{
    char path[MAX_PATH] = "";
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_TRUE(fs::is_directory(path)) << path;
}
#else
TEST(ApplicationDataFolder, IsTheXdgConfigHomeMadeOnRequest)
{
    CTempFolder home;
    // Neither "made" nor "config" exists yet, so the create flag has to make both levels.
    const std::string config = home.File("made/config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Filled beforehand so that the test sees the call clear the path when the folder is missing.
    char path[MAX_PATH] = "unchanged";
    // S_FALSE is a success code to the SUCCEEDED macro, so a caller must compare with S_OK to know
    // that the folder is there.
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_FALSE);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), config);
    EXPECT_TRUE(fs::is_directory(config));
    // The variable belongs to the whole process, so tests that run later would otherwise still see
    // this folder.
    unsetenv("XDG_CONFIG_HOME");
}
#endif

} // namespace
