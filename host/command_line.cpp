#include "host/command_line.h"

#include <cstdlib>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The number from the third character on, read as strtol reads a signed decimal: leading blanks
// skipped, one optional sign, digits up to the first other character; no digits give 0.
HWND PreviewWindowHandle(const char* afterLetter)
{
    const long handle = std::strtol(afterLetter, nullptr, 10);
    return reinterpret_cast<HWND>(static_cast<intptr_t>(handle));
}

} // namespace

RunRequest ParseCommandLine(const char* commandLine)
{
    RunRequest request;
    if (!commandLine || commandLine[0] != '/')
        return request;
    switch (LowerAscii(commandLine[1])) {
    case 'c':
        request.parentIsForegroundWindow = true;
        break;
    case 'p':
        request.mode = SaverMode::Preview;
        request.previewParent = PreviewWindowHandle(commandLine + 2);
        break;
    case 's':
        request.mode = SaverMode::Full;
        break;
    default:
        break;
    }
    return request;
}
