/*
 * Translates result codes into fixed English descriptions by searching one table from the top. The
 * table mixes general COM codes, Direct3D 9 codes, one D3DX code, the framework's own failures and
 * a few wrapped Win32 errors. A code without an entry gets a placeholder text.
 */
#include "dxerr9.h"

#include "DXUT.h"

#include <d3d9.h>

namespace {

// Status codes of D3DX that reach the program through our layers.
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

// The text points to a string literal, so it lives as long as the program and needs no freeing.
struct ErrorText {
    HRESULT code;
    const char* text;
};

// The first matching entry wins, so a second entry with an equal code would never be reached.
// Win32 errors must be listed in their HRESULT form, because the lookup compares whole values.
const ErrorText kErrorTable[] = {
    {S_OK, "No error occurred"},
    {S_FALSE, "Success, but nonstandard"},
    {E_FAIL, "Undetermined error"},
    {E_OUTOFMEMORY, "Ran out of memory"},
    {E_INVALIDARG, "An invalid parameter was passed to the returning function"},
    {E_NOTIMPL, "Not implemented"},
    {E_POINTER, "Invalid pointer"},
    {E_ACCESSDENIED, "Access denied"},
    {E_ABORT, "Operation aborted"},
    {E_UNEXPECTED, "Catastrophic failure"},
    {E_NOINTERFACE, "No such interface supported"},
    {E_HANDLE, "Invalid handle"},

    {D3DERR_WRONGTEXTUREFORMAT, "Wrong texture format"},
    {D3DERR_UNSUPPORTEDCOLOROPERATION, "Unsupported color operation"},
    {D3DERR_DRIVERINTERNALERROR, "Driver internal error"},
    {D3DERR_NOTFOUND, "Not found"},
    {D3DERR_MOREDATA, "More data"},
    {D3DERR_DEVICELOST, "Device lost"},
    {D3DERR_DEVICENOTRESET, "Device not reset"},
    {D3DERR_NOTAVAILABLE, "Not available"},
    {D3DERR_OUTOFVIDEOMEMORY, "Out of video memory"},
    {D3DERR_INVALIDDEVICE, "Invalid device"},
    {D3DERR_INVALIDCALL, "Invalid call"},
    {D3DERR_WASSTILLDRAWING, "Was still drawing"},

    {D3DXERR_INVALIDDATA, "Invalid data"},

    {DXUTERR_NODIRECT3D, "Could not initialize Direct3D"},
    {DXUTERR_NOCOMPATIBLEDEVICES, "No compatible devices found"},
    {DXUTERR_MEDIANOTFOUND, "Media not found"},
    {DXUTERR_NONZEROREFCOUNT, "The device has a non-zero reference count"},
    {DXUTERR_CREATINGDEVICE, "An error occurred when attempting to create a device"},
    {DXUTERR_RESETTINGDEVICE, "An error occurred when attempting to reset a device"},
    {DXUTERR_CREATINGDEVICEOBJECTS, "An error occurred in the device create callback function"},
    {DXUTERR_RESETTINGDEVICEOBJECTS, "An error occurred in the device reset callback function"},

    {HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE), "Invalid window handle"},
    {HRESULT_FROM_WIN32(ERROR_CLASS_ALREADY_EXISTS), "Class already exists"},
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified"},
    {HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY), "Not enough storage is available to process this command"},
    // HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) is E_ACCESSDENIED, above.
};

} // namespace

// The result is never null and must not be freed. Success codes are looked up too, so S_OK gives
// "No error occurred".
const char* DXGetErrorDescription9(HRESULT hr)
{
    for (const ErrorText& entry : kErrorTable) {
        // The comparison is exact: a failure code that shares only its facility with an entry does
        // not match.
        if (entry.code == hr)
            return entry.text;
    }
    // Unlisted codes end here, so callers that need to tell them apart must show the number as
    // well.
    return "n/a";
}
