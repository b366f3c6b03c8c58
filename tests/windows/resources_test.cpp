// What the program carries for the system: the particle image (raw data 4, language neutral), the
// name the screen-saver list shows (string 1) and its version.
#include "scr_process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace scrtest {
namespace {

class ScrResourcesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Mapped only as data, the program runs none of its own code here, and the handle serves
        // just the resource calls below.
        m_module = LoadLibraryExA(BuiltProgramPath().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_module, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after the assertion in SetUp fails, when there is no module to free.
        if (m_module)
            FreeLibrary(m_module);
    }
    HMODULE m_module = nullptr;
};

uint32_t BigEndian32(const BYTE* bytes)
{
    // PNG stores its numbers high byte first: 00 00 00 40 gives 64. Each byte is widened before
    // its shift, as a promoted int would overflow into its sign bit at 24.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

TEST_F(ScrResourcesTest, ParticleImageIsRawData4InTheNeutralLanguage)
{
    const HRSRC found = FindResourceExA(m_module, RT_RCDATA, MAKEINTRESOURCEA(4), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    ASSERT_NE(found, nullptr);
    const DWORD size = SizeofResource(m_module, found);
    const BYTE* png = static_cast<const BYTE*>(LockResource(LoadResource(m_module, found)));
    ASSERT_NE(png, nullptr);
    // The signature takes 8 bytes and the whole IHDR chunk 25, so more than 33 keeps the reads
    // below inside the resource.
    ASSERT_GT(size, 33u);
    EXPECT_EQ(std::memcmp(png, "\x89PNG\r\n\x1a\n", 8), 0);
    // IHDR's data starts at 16: 8 bytes of signature, 4 of length, 4 of type.
    EXPECT_EQ(BigEndian32(png + 16), 64u); // width
    EXPECT_EQ(BigEndian32(png + 20), 64u); // height
    EXPECT_EQ(png[24], 8);                 // bits per channel
    EXPECT_EQ(png[25], 2);                 // RGB
    // A lookup that names no language must reach the same entry.
    EXPECT_EQ(FindResourceA(m_module, MAKEINTRESOURCEA(4), RT_RCDATA), found);
}

TEST_F(ScrResourcesTest, StringOneIsTheNameTheScreenSaverListShows)
{
    char name[64] = "";
    // The result counts the characters copied without the terminating null, here the ten of the
    // name.
    EXPECT_EQ(LoadStringA(m_module, 1, name, sizeof name), 10);
    EXPECT_STREQ(name, "Sparkdrift");
}

TEST_F(ScrResourcesTest, VersionNamesTheProductAndItsVersion)
{
    const std::string path = BuiltProgramPath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 1u);
    char* product = nullptr;
    // The block name is language 0000 (neutral) followed by code page 04B0, which is 1200,
    // Unicode. The pointer returned leads into `info`, which has to outlive it.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\000004B0\\ProductName",
                               reinterpret_cast<void**>(&product), &length));
    EXPECT_STREQ(product, "Sparkdrift");
}

} // namespace
} // namespace scrtest
