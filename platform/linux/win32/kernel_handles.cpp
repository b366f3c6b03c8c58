// The table of open kernel-object handles.
#include "win32/kernel_handles.h"

#include <unordered_map>

namespace {

std::unordered_map<HANDLE, std::unique_ptr<win32::CKernelObject>>& OpenHandles()
{
    static std::unordered_map<HANDLE, std::unique_ptr<win32::CKernelObject>> handles;
    return handles;
}

} // namespace

namespace win32 {

HANDLE AddKernelObject(std::unique_ptr<CKernelObject> object)
{
    // The handle is the object's address, read before the move empties `object`. It is unique
    // while the object lives, but a later object may get the address of a closed one.
    HANDLE handle = object.get();
    OpenHandles().emplace(handle, std::move(object));
    return handle;
}

CKernelObject* FindKernelObject(HANDLE handle)
{
    const auto found = OpenHandles().find(handle);
    return found == OpenHandles().end() ? nullptr : found->second.get();
}

} // namespace win32

BOOL CloseHandle(HANDLE handle)
{
    // Erasing the entry destroys the object through its unique_ptr.
    if (OpenHandles().erase(handle) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
