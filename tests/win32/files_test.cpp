// Files, folders and the application-data folder as the settings store uses them; the same cases run
// against our Linux layer and, in the Windows build, against the system's own functions.
#include "temp_folder.h"

#include <shlobj.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class FilesTest : public testing::Test {
protected:
    CTempFolder m_folder{"sparkdrift-files"};
};

TEST_F(FilesTest, CreateNewMakesAFileOnceAndDeleteOnCloseRemovesItWithTheHandle)
{
    const std::string path = m_folder.File("probe");
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(FilesTest, OpeningWhatIsMissingTellsAMissingFileFromAMissingFolder)
{
    EXPECT_EQ(CreateFileA(m_folder.File("missing").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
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
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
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
    CTempFolder::Write(from, "[A]\r\nx=2\r\n");
    EXPECT_FALSE(CopyFileA(from.c_str(), to.c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(CTempFolder::Read(to), "[A]\r\nx=1\r\n");
    EXPECT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE));
    EXPECT_EQ(CTempFolder::Read(to), "[A]\r\nx=2\r\n");
    EXPECT_FALSE(CopyFileA(m_folder.File("missing").c_str(), to.c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

#ifdef _WIN32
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
    const std::string config = home.File("made/config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    char path[MAX_PATH] = "unchanged";
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_FALSE);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), config);
    EXPECT_TRUE(fs::is_directory(config));
    unsetenv("XDG_CONFIG_HOME");
}
#endif

} // namespace
