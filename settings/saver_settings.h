// The four user settings and their INI file beside the executable.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class ISaverSettings {
public:
    virtual ~ISaverSettings() = default;
    virtual HRESULT Load() = 0;     // fill the record from the settings file; always 0
    virtual HRESULT Defaults() = 0; // built-in defaults, no file touched; always 0
    virtual HRESULT Save() = 0;     // write the record to the settings file; always 0
};

class CSaverSettings : public ISaverSettings {
public:
    CSaverSettings(); // loads the file
    HRESULT Load() override;
    HRESULT Defaults() override;
    HRESULT Save() override;

    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    int32_t m_particleCount = 0;
    int32_t m_spaceSize = 0;
};

// The executable's long path with its last extension replaced by ".ini".
std::string GetSettingsFilePath();
BOOL WriteIniInt(LPCSTR section, LPCSTR key, int32_t value, LPCSTR path);
double ReadIniReal(LPCSTR section, LPCSTR key, double defaultValue, LPCSTR path);
