// The four user settings and their INI file beside the executable (or, where the executable's folder
// cannot be written, the user's copy of it: settings_location.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class ISaverSettings {
public:
    virtual ~ISaverSettings() = default;
    virtual HRESULT Load() = 0;     // fill the record from the settings file; always 0
    virtual HRESULT Defaults() = 0; // built-in defaults, no file touched; always 0
    virtual HRESULT Save() = 0;     // write the record to the settings file; 0, or why it could not
};

// Why a save wrote nothing: the file it tried and the reason, in words for the user.
struct SaveFailure {
    std::string path;
    std::string reason;
};

// The record is edited in place by the dialog and read by the world every frame; nothing is clamped.
// Reading "Space"/"Size" as a real number and truncating it saturates: a value beyond the 32-bit range
// gives INT32_MIN or INT32_MAX, a NaN gives 0 (as text that is no number does).
class CSaverSettings : public ISaverSettings {
public:
    CSaverSettings(); // loads the file
    HRESULT Load() override;
    HRESULT Defaults() override;
    // All four keys or none (settings_save.h). A save that cannot be made returns a failure status
    // (HRESULT_FROM_WIN32 of the system's error, else E_FAIL) and leaves the reason in LastSaveFailure.
    HRESULT Save() override;
    const SaveFailure& LastSaveFailure() const { return m_saveFailure; }

    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    int32_t m_particleCount = 0;
    int32_t m_spaceSize = 0;

private:
    HRESULT SaveFailed(const std::string& path, const std::string& reason, HRESULT status);

    SaveFailure m_saveFailure;
};

// The executable's long path with its last extension replaced by ".ini", computed anew on every call.
// When the long form cannot be had the module path is used as it is. When the executable's path does
// not fit in 1023 bytes the result is empty: no file beside the executable can be named, so reads give
// the defaults and a Save fails.
std::string GetSettingsFilePath();
// Writes `value` as "%d" with WritePrivateProfileStringA; returns that call's result.
BOOL WriteIniInt(LPCSTR section, LPCSTR key, int32_t value, LPCSTR path);
// The key's text read as a real number by strtod's rules in the C locale, whatever the process locale;
// `defaultValue` when the key is missing, 0 when the text has no numeric prefix (an empty value included).
double ReadIniReal(LPCSTR section, LPCSTR key, double defaultValue, LPCSTR path);
