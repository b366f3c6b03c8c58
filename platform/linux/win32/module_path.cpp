// The process id, the program's module handle, its file name (/proc/self/exe) and long path names (realpath).
#include "win32/posix_errors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

// The one module of the program; its address is the handle.
const char g_programModule = 0;

HMODULE ProgramModule() { return reinterpret_cast<HMODULE>(const_cast<char*>(&g_programModule)); }

} // namespace

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (moduleName) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return ProgramModule();
}

// A name that does not fit is cut to size - 1 characters; the result is then `size` with
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (module && module != ProgramModule()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length < 0) {
        SetLastError(win32::Win32ErrorFromErrno(errno));
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (static_cast<DWORD>(length) >= size) {
        memcpy(fileName, path, size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(fileName, path, static_cast<size_t>(length));
    fileName[length] = '\0';
    return static_cast<DWORD>(length);
}

// The canonical absolute path of an existing file. When it does not fit, nothing is copied and the
// result is the buffer size needed, terminator included.
DWORD GetLongPathNameA(LPCSTR shortPath, LPSTR longPath, DWORD size)
{
    if (!shortPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    char* resolved = realpath(shortPath, nullptr);
    if (!resolved) {
        SetLastError(win32::Win32ErrorFromErrno(errno));
        return 0;
    }
    const std::string result(resolved);
    free(resolved);
    if (!longPath || result.size() >= size)
        return static_cast<DWORD>(result.size() + 1);
    memcpy(longPath, result.c_str(), result.size() + 1);
    return static_cast<DWORD>(result.size());
}
