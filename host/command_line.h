// The run mode that the command line names: a slash and one letter, in either case.
#pragma once

#include "sim/saver_mode.h"

#include <windows.h>

struct RunRequest {
    SaverMode mode = SaverMode::Configure;
    // Configure with /c: the parent is the window in the foreground when the program starts.
    bool parentIsForegroundWindow = false;
    // Preview: the window named by the number after the letter.
    HWND previewParent = nullptr;
};

// `commandLine` is the text after the program name, leading blanks removed.
RunRequest ParseCommandLine(const char* commandLine);
