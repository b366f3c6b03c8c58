// The command line of the program: any text after the program name, as the system passes it.
#include "host/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size); // up to the first NUL, as C text
    const RunRequest request = ParseCommandLine(text.c_str());
    if (request.mode != SaverMode::Full && request.mode != SaverMode::Preview && request.mode != SaverMode::Configure)
        std::abort();
    const char* end = nullptr;
    ParseWindowId(text.c_str(), &end);
    if (end < text.c_str() || end > text.c_str() + text.size())
        std::abort();
    return 0;
}
