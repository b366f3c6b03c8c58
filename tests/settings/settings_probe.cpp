// Loads the settings of its own executable path and prints them as "width height count size".
//   settings_probe                    print what the constructor loaded
//   settings_probe path               print GetSettingsFilePath()
//   settings_probe save W H C S       set the four fields and Save
//   settings_probe save-on-eof W H C S  the same, once standard input ends (to start saves together)
//   settings_probe defaults-save      Defaults, then Save
//   settings_probe save-forever       Save n, n, n, n for n = 1, 2, ... until killed
//   settings_probe bytes-read         (Linux) print the bytes a Load and a Save read, as "load save"
// The process locale comes from the environment (LC_ALL, LANG), so tests can run it in any locale.
#include "bytes_read.h"
#include "settings/saver_settings.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// 0 after a save, else 2 with the reason on standard error.
int ExitOfSave(CSaverSettings& settings)
{
    if (settings.Save() == S_OK)
        return 0;
    std::fprintf(stderr, "not saved: %s: %s\n", settings.LastSaveFailure().path.c_str(),
                 settings.LastSaveFailure().reason.c_str());
    return 2;
}

void SaveForever(CSaverSettings& settings)
{
    for (int32_t n = 1;; ++n) {
        settings.m_screenWidth = settings.m_screenHeight = settings.m_particleCount = settings.m_spaceSize = n;
        settings.Save();
    }
}

int PrintBytesRead(CSaverSettings& settings)
{
    const uint64_t beforeLoad = testsupport::BytesReadByThisProcess();
    settings.Load();
    const uint64_t beforeSave = testsupport::BytesReadByThisProcess();
    settings.Save();
    std::printf("%llu %llu\n", static_cast<unsigned long long>(beforeSave - beforeLoad),
                static_cast<unsigned long long>(testsupport::BytesReadByThisProcess() - beforeSave));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    if (argc > 1 && std::strcmp(argv[1], "path") == 0) {
        std::printf("%s\n", GetSettingsFilePath().c_str());
        return 0;
    }
    CSaverSettings settings;
    const bool onEof = argc == 6 && std::strcmp(argv[1], "save-on-eof") == 0;
    if (onEof || (argc == 6 && std::strcmp(argv[1], "save") == 0)) {
        while (onEof && std::getchar() != EOF) {
        }
        settings.m_screenWidth = std::atoi(argv[2]);
        settings.m_screenHeight = std::atoi(argv[3]);
        settings.m_particleCount = std::atoi(argv[4]);
        settings.m_spaceSize = std::atoi(argv[5]);
        return ExitOfSave(settings);
    }
    if (argc > 1 && std::strcmp(argv[1], "defaults-save") == 0) {
        settings.Defaults();
        return ExitOfSave(settings);
    }
    if (argc > 1 && std::strcmp(argv[1], "save-forever") == 0)
        SaveForever(settings);
    if (argc > 1 && std::strcmp(argv[1], "bytes-read") == 0)
        return PrintBytesRead(settings);
    std::printf("%d %d %d %d\n", settings.m_screenWidth, settings.m_screenHeight, settings.m_particleCount,
                settings.m_spaceSize);
    return 0;
}
