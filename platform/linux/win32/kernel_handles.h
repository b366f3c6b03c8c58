// Kernel-object handles (HANDLE): each is an owned object that CloseHandle destroys.
#pragma once

#include <windows.h>

#include <memory>

namespace win32 {

class CKernelObject {
public:
    virtual ~CKernelObject() = default;
};

// Takes ownership and returns the object's handle.
HANDLE AddKernelObject(std::unique_ptr<CKernelObject> object);
// The object of an open handle; null for anything else.
CKernelObject* FindKernelObject(HANDLE handle);

} // namespace win32
