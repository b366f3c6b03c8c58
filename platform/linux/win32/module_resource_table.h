// The program's raw-data resources: build-generated sources register their bytes here before main
// runs, and FindResourceA / LoadResource / LockResource / SizeofResource look them up.
#pragma once

#include <windows.h>

class ModuleResourceRegistration {
public:
    ModuleResourceRegistration(LPCSTR type, LPCSTR name, const void* data, DWORD size);
};
