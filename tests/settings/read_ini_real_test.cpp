// ReadIniReal and WriteIniInt on a file named directly, in a comma-decimal process locale: the
// settings file must read the same whatever locale the program runs in.
#include "comma_locale.h"
#include "settings/saver_settings.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class ReadIniRealTest : public testing::Test {
protected:
    CTempFolder m_folder{"sparkdrift-ini-real"};
    fs::path m_dir{m_folder.Path()};
    std::string m_path{(m_dir / "saver.ini").string()};
};

TEST_F(ReadIniRealTest, ReadsTheSameInACommaDecimalLocale)
{
    CommaLocale locale(m_dir);
    if (!locale.Active())
        GTEST_SKIP() << "no comma-decimal locale available";
    std::ofstream(m_path) << "[Space]\nSize=1500.75\nComma=1500,75\n";
    EXPECT_EQ(ReadIniReal("Space", "Size", 1000.0, m_path.c_str()), 1500.75);
    EXPECT_EQ(ReadIniReal("Space", "Comma", 1000.0, m_path.c_str()), 1500.0);
    // The default passes through its text form, which must not take the locale's comma either.
    EXPECT_EQ(ReadIniReal("Space", "Missing", 1000.5, m_path.c_str()), 1000.5);
    EXPECT_EQ(ReadIniReal("Missing", "Size", -0.25, m_path.c_str()), -0.25);
}

TEST_F(ReadIniRealTest, WriteIniIntWritesPlainDecimalIntegers)
{
    CommaLocale locale(m_dir); // a grouping locale must not add separators either
    EXPECT_TRUE(WriteIniInt("Particle", "Count", 1234567, m_path.c_str()));
    EXPECT_TRUE(WriteIniInt("Particle", "Low", -2147483647 - 1, m_path.c_str()));
    char text[64];
    GetPrivateProfileStringA("Particle", "Count", "", text, sizeof text, m_path.c_str());
    EXPECT_STREQ(text, "1234567");
    GetPrivateProfileStringA("Particle", "Low", "", text, sizeof text, m_path.c_str());
    EXPECT_STREQ(text, "-2147483648");
}

} // namespace
