// Profile files in the encodings and line endings Windows reads: the same cases run against our Linux
// layer and, in the Windows build, against the system's own profile functions.
#include "temp_folder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// UTF-16 of ASCII `text`, mark first.
std::string Utf16(const std::string& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : text) {
        bytes += bigEndian ? '\0' : c;
        bytes += bigEndian ? c : '\0';
    }
    return bytes;
}

struct EncodingCase {
    const char* name;
    std::string bytes;
    std::string mark; // the bytes every rewrite of the file starts with
    bool utf16;
    bool bigEndian;
};

const std::string kSettings = "[Screen]\r\nWidth=1024\r\n[Particle]\r\nCount=42\r\n";

class ProfileEncoding : public testing::TestWithParam<EncodingCase> {
protected:
    void SetUp() override { CTempFolder::Write(m_path, GetParam().bytes); }
    std::string Text(const char* section, const char* key)
    {
        char buffer[64];
        GetPrivateProfileStringA(section, key, "missing", buffer, sizeof buffer, m_path.c_str());
        return buffer;
    }

    CTempFolder m_folder{"sparkdrift-encoding"};
    std::string m_path = m_folder.File("settings.ini");
};

TEST_P(ProfileEncoding, EveryKeyReadsAsWritten)
{
    EXPECT_EQ(Text("Screen", "Width"), "1024");
    EXPECT_EQ(GetPrivateProfileIntA("Screen", "Width", 5, m_path.c_str()), 1024u);
    EXPECT_EQ(Text("Particle", "Count"), "42");
    EXPECT_EQ(Text("Particle", "Width"), "missing");
}

TEST_P(ProfileEncoding, AWriteKeepsTheFilesEncodingAndMark)
{
    ASSERT_TRUE(WritePrivateProfileStringA("Screen", "Width", "800", m_path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Space", "Size", "1500", m_path.c_str()));
    EXPECT_EQ(Text("Screen", "Width"), "800");
    EXPECT_EQ(Text("Particle", "Count"), "42");
    EXPECT_EQ(Text("Space", "Size"), "1500");
    const std::string bytes = CTempFolder::Read(m_path);
    ASSERT_EQ(bytes.compare(0, GetParam().mark.size(), GetParam().mark), 0) << "the mark is gone";
    if (!GetParam().utf16)
        return;
    // Every character of the ASCII text takes two bytes, one of them 0, to the end of the file.
    ASSERT_EQ(bytes.size() % 2, 0u);
    for (size_t i = 2; i < bytes.size(); i += 2) {
        const char zero = GetParam().bigEndian ? bytes[i] : bytes[i + 1];
        ASSERT_EQ(zero, '\0') << "not UTF-16 at byte " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProfileEncoding,
    testing::Values(EncodingCase{"CarriageReturnsAlone", "[Screen]\rWidth=1024\r[Particle]\rCount=42\r", "", false, false},
                    EncodingCase{"MixedLineEndings", "[Screen]\r\nWidth=1024\n[Particle]\rCount=42", "", false, false},
                    EncodingCase{"Utf8WithMark", "\xEF\xBB\xBF" + kSettings, "\xEF\xBB\xBF", false, false},
                    EncodingCase{"Utf16LittleEndianWithMark", Utf16(kSettings, false), "\xFF\xFE", true, false},
                    EncodingCase{"Utf16BigEndianWithMark", Utf16(kSettings, true), "\xFE\xFF", true, true}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

} // namespace
