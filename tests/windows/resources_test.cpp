// What the program carries for the system: the particle image (raw data 4, language neutral), the
// name the screen-saver list shows (string 1), its manifest, its icon and its version; and a header
// that is the same in every build of one tree.
#include "scr_process.h"

#include <sparkdrift_version.h>

#include <gtest/gtest.h>

#include <cstdio>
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

// The bytes of resource (type, id) in the neutral language; empty when there is none.
std::string ResourceBytes(HMODULE module, LPCSTR type, int id)
{
    const HRSRC found = FindResourceExA(module, type, MAKEINTRESOURCEA(id), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    if (!found)
        return {};
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return bytes ? std::string(bytes, SizeofResource(module, found)) : std::string();
}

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

// The manifest is one Windows accepts (an activation context is made from it) and declares what the
// system needs to treat the program as current: its DPI awareness and every supported system.
TEST_F(ScrResourcesTest, ManifestDeclaresSystemDpiAwarenessAndWindows7To11)
{
    const std::string manifest = ResourceBytes(m_module, RT_MANIFEST, 1);
    ASSERT_FALSE(manifest.empty());
    for (const char* part : {
             "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>",
             "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">system</dpiAwareness>",
             "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>", // Windows 7
             "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>", // Windows 8
             "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>", // Windows 8.1
             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>", // Windows 10 and 11
             "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;

    const std::string path = BuiltProgramPath();
    ACTCTXA context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = path.c_str();
    context.lpResourceName = MAKEINTRESOURCEA(1);
    const HANDLE activation = CreateActCtxA(&context);
    ASSERT_NE(activation, INVALID_HANDLE_VALUE) << GetLastError();
    ReleaseActCtx(activation);
}

#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitsPerPixel;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// Icon group 1, the one Explorer and the display settings show, holds the particle at the sizes
// Windows asks for: 32-bit images with alpha that the system makes icons of, lit in the middle,
// clear at the corners.
TEST_F(ScrResourcesTest, IconGroupHoldsTheParticleAtEverySize)
{
    const std::string group = ResourceBytes(m_module, RT_GROUP_ICON, 1);
    ASSERT_GE(group.size(), 6u);
    WORD header[3];
    std::memcpy(header, group.data(), sizeof header);
    EXPECT_EQ(header[1], 1) << "an icon group";
    ASSERT_EQ(group.size(), 6 + header[2] * sizeof(IconGroupEntry));
    std::vector<int> sizes;
    for (WORD i = 0; i < header[2]; ++i) {
        IconGroupEntry entry;
        std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        SCOPED_TRACE(testing::Message() << int(entry.width) << " pixels");
        sizes.push_back(entry.width);
        EXPECT_EQ(entry.height, entry.width);
        EXPECT_EQ(entry.bitsPerPixel, 32);
        const std::string image = ResourceBytes(m_module, RT_ICON, entry.id);
        ASSERT_EQ(image.size(), entry.bytes);
        BITMAPINFOHEADER info;
        ASSERT_GE(image.size(), sizeof info);
        std::memcpy(&info, image.data(), sizeof info);
        ASSERT_EQ(info.biWidth, entry.width);
        ASSERT_EQ(info.biHeight, 2 * entry.width); // colour rows and mask rows
        ASSERT_GE(image.size(), sizeof info + size_t(entry.width) * entry.width * 4);

        const HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(image.data())),
                                                    DWORD(image.size()), TRUE, 0x00030000, entry.width,
                                                    entry.width, LR_DEFAULTCOLOR);
        EXPECT_NE(icon, nullptr);
        if (icon)
            DestroyIcon(icon);

        // Rows from the bottom, blue, green, red, alpha.
        const auto alpha = [&](int x, int y) {
            return BYTE(image[sizeof info + (size_t(entry.width - 1 - y) * entry.width + x) * 4 + 3]);
        };
        const int middle = entry.width / 2, last = entry.width - 1;
        EXPECT_GT(alpha(middle, middle), 200);
        for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
            EXPECT_LT(alpha(x, y), 16) << x << ", " << y;
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64}));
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
    char fixedVersion[64];
    std::snprintf(fixedVersion, sizeof fixedVersion, "%u.%u.%u", unsigned(HIWORD(fixed->dwFileVersionMS)),
                  unsigned(LOWORD(fixed->dwFileVersionMS)), unsigned(HIWORD(fixed->dwFileVersionLS)));
    EXPECT_STREQ(fixedVersion, kSparkdriftVersion);

    struct Field {
        const char* name;
        std::string expected;
    };
    for (const Field& field : {Field{"ProductName", "Sparkdrift"}, Field{"ProductVersion", kSparkdriftVersion},
                               Field{"FileVersion", kSparkdriftVersion}, Field{"CompanyName", SPARKDRIFT_COMPANY},
                               Field{"LegalCopyright", "Copyright (c) " SPARKDRIFT_COPYRIGHT ", MIT License"}}) {
        char* text = nullptr;
        const std::string query = std::string("\\StringFileInfo\\000004B0\\") + field.name;
        ASSERT_TRUE(VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length)) << field.name;
        EXPECT_EQ(std::string(text), field.expected) << field.name;
    }
}

// The linker writes no link time into the PE header (nor anything else that changes from one build
// to the next), so that two builds of one tree give the same bytes.
TEST(ScrImageTest, HeaderCarriesNoLinkTime)
{
    std::FILE* file = std::fopen(BuiltProgramPath().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<char> head(4096);
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    ASSERT_GE(head.size(), sizeof(IMAGE_DOS_HEADER));
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, head.data(), sizeof dos);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    ASSERT_LE(size_t(dos.e_lfanew) + sizeof(IMAGE_NT_HEADERS64), head.size());
    IMAGE_NT_HEADERS64 nt;
    std::memcpy(&nt, head.data() + dos.e_lfanew, sizeof nt);
    ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt.FileHeader.TimeDateStamp, 0u);
}

} // namespace
} // namespace scrtest
