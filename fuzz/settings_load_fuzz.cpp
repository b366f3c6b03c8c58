// The settings load of the program: any bytes as the settings file beside this executable, read by
// the settings record as the saver reads it at start.
#include "settings/saver_settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_path;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    unsetenv("DISPLAY"); // the defaults' screen size: 0, and no X server needed
    g_path = GetSettingsFilePath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CSaverSettings settings; // loads the file
    settings.Load();
    return 0;
}
