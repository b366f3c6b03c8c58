// Open files (CreateFileA's handles) as the other file functions reach them.
#pragma once

#include <windows.h>

namespace win32 {

// The descriptor of an open file's handle; -1 (ERROR_INVALID_HANDLE set) for anything else.
int DescriptorOf(HANDLE file);

} // namespace win32
