// Loads the settings of its own executable path and prints them as "width height count size".
//   settings_probe                    print what the constructor loaded
//   settings_probe path               print GetSettingsFilePath()
//   settings_probe save W H C S       set the four fields and Save
//   settings_probe defaults-save      Defaults, then Save
// The process locale comes from the environment (LC_ALL, LANG), so tests can run it in any locale.
#include "settings/saver_settings.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    if (argc > 1 && std::strcmp(argv[1], "path") == 0) {
        std::printf("%s\n", GetSettingsFilePath().c_str());
        return 0;
    }
    CSaverSettings settings;
    if (argc == 6 && std::strcmp(argv[1], "save") == 0) {
        settings.m_screenWidth = std::atoi(argv[2]);
        settings.m_screenHeight = std::atoi(argv[3]);
        settings.m_particleCount = std::atoi(argv[4]);
        settings.m_spaceSize = std::atoi(argv[5]);
        return settings.Save() == S_OK ? 0 : 2;
    }
    if (argc > 1 && std::strcmp(argv[1], "defaults-save") == 0) {
        settings.Defaults();
        return settings.Save() == S_OK ? 0 : 2;
    }
    std::printf("%d %d %d %d\n", settings.m_screenWidth, settings.m_screenHeight, settings.m_particleCount,
                settings.m_spaceSize);
    return 0;
}
