// Win32 error codes for POSIX errno values.
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

DWORD Win32ErrorFromErrno(int error);

// The error of a failed call on the file `path`, as Windows tells it: a missing file from a missing
// folder on the way to it, an existing file, a folder where a file was meant.
DWORD FileErrorFromErrno(int error, const std::string& path);

} // namespace win32
