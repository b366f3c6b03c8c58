// FormatMessageA for the system's error texts: the codes this layer sets, with Windows' own words.
#include <windows.h>

#include <cstring>

namespace {

struct ErrorText {
    DWORD code;
    const char* text;
};

// Searched from the top by code. The texts carry no line end, because FormatMessageA appends it. A
// code that is missing here makes the call fail, so a newly reported error needs its own row.
constexpr ErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILE_TOO_LARGE, "The file size exceeds the limit allowed and cannot be saved."},
};

} // namespace

// Looks the code up in the table and copies its text with a line end into the caller's buffer.
// Returns the number of characters without the terminator, or 0 with the last error set.
DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size, va_list*)
{
    // The flags must be exactly this pair: a request to allocate the buffer or to format a
    // caller's string is refused, which is why the source and the argument list can stay unnamed.
    if (flags != (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS) || languageId != 0 || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code != messageId)
            continue;
        // Counts the text and "\r\n" but not the terminator, which the next check adds. "Access is
        // denied." has 17 characters, so length is 19 and the buffer must hold at least 20; with
        // 19 nothing is written.
        const size_t length = std::strlen(entry.text) + 2;
        if (length + 1 > size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, entry.text, length - 2);
        // Three bytes: the line end and the literal's own terminator.
        std::memcpy(buffer + length - 2, "\r\n", 3);
        return static_cast<DWORD>(length);
    }
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
