/*
 * Moves the four settings between the record and an INI file. Load and Save each ask for their own
 * path, so the two may differ, and have ExamineSettingsFile classify the file before any key is
 * touched. For a foreign file Load falls back on the defaults, while Save ends in SaveFailed,
 * which keeps the reason for LastSaveFailure.
 */
#include "settings/saver_settings.h"

#include "settings/settings_file_kind.h"
#include "settings/settings_location.h"
#include "settings/settings_messages.h"
#include "settings/settings_save.h"

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kDefaultParticleCount = 100;
constexpr double kDefaultSpaceSize = 1000.0;

// Truncation toward zero that saturates at the 32-bit range; a NaN gives 0.
int32_t TruncateToInt32(double value)
{
    // A double holds both limits exactly. The range checks must come before the cast, which is
    // undefined for a value that does not fit: 3e9 gives 2147483647, -2.9 gives -2.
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

// A file that is not ours (see settings_file_kind.h) gives the defaults.
HRESULT CSaverSettings::Load()
{
    const std::string path = SettingsFileToRead();
    const SettingsFile file = ExamineSettingsFile(path, false);
    if (file.kind == SettingsFileKind::Foreign) {
        ReportForeignSettingsFile(file);
        return Defaults();
    }
    // The call returns an unsigned number; the cast brings a negative one back, 4294967291
    // becoming -5. A missing key gives the current screen size.
    m_screenWidth = static_cast<int32_t>(
        GetPrivateProfileIntA("Screen", "Width", GetSystemMetrics(SM_CXSCREEN), path.c_str()));
    m_screenHeight = static_cast<int32_t>(
        GetPrivateProfileIntA("Screen", "Height", GetSystemMetrics(SM_CYSCREEN), path.c_str()));
    m_particleCount =
        static_cast<int32_t>(GetPrivateProfileIntA("Particle", "Count", kDefaultParticleCount, path.c_str()));
    // Read as a real number, so "1e3" gives 1000 and "250.9" gives 250.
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

// A file that is not ours is never written.
HRESULT CSaverSettings::Save()
{
    // Cleared first, so that a successful save leaves no reason from an earlier one.
    m_saveFailure = {};
    const std::string path = SettingsFileToWrite();
    if (path.empty()) {
        const std::string beside = GetSettingsFilePath();
        if (beside.empty())
            return SaveFailed("the file beside the program", "the program's path is too long to name it", E_FAIL);
        return SaveFailed(beside, "the program's folder cannot be written, and no folder of the user's own was found",
                          E_FAIL);
    }
    const SettingsFile file = ExamineSettingsFile(path, true);
    if (file.kind == SettingsFileKind::Foreign) {
        ReportForeignSettingsFile(file);
        std::string why = file.reason;
        if (file.error != ERROR_SUCCESS)
            why += ": " + SystemErrorText(file.error);
        return SaveFailed(file.path, "it is not a settings file of this program (" + why + ")", E_FAIL);
    }
    if (file.kind == SettingsFileKind::Missing)
        return SaveFailed(file.path, SystemErrorText(file.error), HRESULT_FROM_WIN32(file.error));
    const DWORD error = SaveSettingsFile(file.path, {{"Screen", "Width", m_screenWidth},
                                                     {"Screen", "Height", m_screenHeight},
                                                     {"Particle", "Count", m_particleCount},
                                                     {"Space", "Size", m_spaceSize}});
    if (error == ERROR_SUCCESS)
        return S_OK;
    // A file created empty for this save is removed again when the keys could not be written. The
    // status below comes from `error`, which DeleteFileA cannot change.
    if (file.createdEmpty)
        DeleteFileA(file.path.c_str());
    return SaveFailed(file.path, SystemErrorText(error), HRESULT_FROM_WIN32(error));
}

HRESULT CSaverSettings::SaveFailed(const std::string& path, const std::string& reason, HRESULT status)
{
    m_saveFailure = SaveFailure{path, reason};
    return status;
}
