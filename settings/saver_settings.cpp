#include "settings/saver_settings.h"

#include "settings/settings_location.h"

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kDefaultParticleCount = 100;
constexpr double kDefaultSpaceSize = 1000.0;

// Truncation toward zero that saturates at the 32-bit range; a NaN gives 0.
int32_t TruncateToInt32(double value)
{
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    if (std::isnan(value))
        return 0;
    if (value <= kMin)
        return std::numeric_limits<int32_t>::min();
    if (value >= kMax)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

} // namespace

CSaverSettings::CSaverSettings()
{
    CSaverSettings::Load();
}

HRESULT CSaverSettings::Load()
{
    const std::string path = SettingsFileToRead();
    m_screenWidth = static_cast<int32_t>(
        GetPrivateProfileIntA("Screen", "Width", GetSystemMetrics(SM_CXSCREEN), path.c_str()));
    m_screenHeight = static_cast<int32_t>(
        GetPrivateProfileIntA("Screen", "Height", GetSystemMetrics(SM_CYSCREEN), path.c_str()));
    m_particleCount =
        static_cast<int32_t>(GetPrivateProfileIntA("Particle", "Count", kDefaultParticleCount, path.c_str()));
    m_spaceSize = TruncateToInt32(ReadIniReal("Space", "Size", kDefaultSpaceSize, path.c_str()));
    return S_OK;
}

HRESULT CSaverSettings::Defaults()
{
    m_screenWidth = GetSystemMetrics(SM_CXSCREEN);
    m_screenHeight = GetSystemMetrics(SM_CYSCREEN);
    m_particleCount = kDefaultParticleCount;
    m_spaceSize = static_cast<int32_t>(kDefaultSpaceSize);
    return S_OK;
}

// Each key is written on its own; a failed write is ignored and does not stop the later ones.
HRESULT CSaverSettings::Save()
{
    const std::string path = SettingsFileToWrite();
    WriteIniInt("Screen", "Width", m_screenWidth, path.c_str());
    WriteIniInt("Screen", "Height", m_screenHeight, path.c_str());
    WriteIniInt("Particle", "Count", m_particleCount, path.c_str());
    WriteIniInt("Space", "Size", m_spaceSize, path.c_str());
    return S_OK;
}
