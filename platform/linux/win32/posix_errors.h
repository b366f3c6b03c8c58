// Win32 error codes for POSIX errno values.
#pragma once

#include <windows.h>

namespace win32 {

DWORD Win32ErrorFromErrno(int error);

} // namespace win32
