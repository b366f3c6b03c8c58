// Starting a Windows program from a test program, as CreateProcessA does.
#pragma once

#include <windows.h>

#include <string>

// Under Wine a new process now and then dies in Wine's loader before any of its code runs (its
// brk heap covers the shared user data page: see tests/windows/wine_run), and CreateProcessA then
// fails with ERROR_INTERNAL_ERROR. Only such a start is made again, a few times.
inline BOOL StartProcess(std::string commandLine, BOOL inheritHandles, DWORD flags, STARTUPINFOA& startup,
                         PROCESS_INFORMATION& process)
{
    for (int attempt = 1;; ++attempt) {
        std::string writable = commandLine;
        if (CreateProcessA(nullptr, writable.data(), nullptr, nullptr, inheritHandles, flags, nullptr, nullptr,
                           &startup, &process))
            return TRUE;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 3)
            return FALSE;
    }
}
