// The DirectX error table.
#include <DXUT.h>
#include <dxerr9.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

// Looks up result codes with DXGetErrorDescription9 and checks the texts that come back. The three
// tests complement each other: selected codes have exact wordings, the longer list of known codes
// has distinct texts, and codes outside the table yield "n/a".
TEST(ErrorTable, NamesTheCodesOurLayersProduce)
{
    struct Case {
        HRESULT code;
        const char* text;
    };
    const Case cases[] = {
        {S_OK, "No error occurred"},
        {E_FAIL, "Undetermined error"},
        {E_OUTOFMEMORY, "Ran out of memory"},
        {D3DERR_INVALIDCALL, "Invalid call"},
        {D3DERR_DEVICELOST, "Device lost"},
        {D3DERR_NOTAVAILABLE, "Not available"},
        {static_cast<HRESULT>(0x88760B59u), "Invalid data"},
        {DXUTERR_NOCOMPATIBLEDEVICES, "No compatible devices found"},
        {HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE), "Invalid window handle"},
        {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), "Access denied"},
    };
    // Compares the characters and not the pointers. The code is printed in hexadecimal, the form
    // in which such codes are usually written.
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, DXGetErrorDescription9(c.code)) << std::hex << c.code;
}

TEST(ErrorTable, GivesEachKnownCodeItsOwnText)
{
    // No code may be listed twice here, since its second lookup would be reported as a shared
    // text.
    const HRESULT known[] = {
        S_OK, E_FAIL, E_OUTOFMEMORY, E_INVALIDARG, E_NOTIMPL, E_POINTER, E_ACCESSDENIED,
        D3DERR_WRONGTEXTUREFORMAT, D3DERR_UNSUPPORTEDCOLOROPERATION, D3DERR_DRIVERINTERNALERROR, D3DERR_NOTFOUND,
        D3DERR_MOREDATA, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET, D3DERR_NOTAVAILABLE, D3DERR_OUTOFVIDEOMEMORY,
        D3DERR_INVALIDDEVICE, D3DERR_INVALIDCALL, D3DERR_WASSTILLDRAWING, static_cast<HRESULT>(0x88760B59u),
        DXUTERR_NODIRECT3D, DXUTERR_NOCOMPATIBLEDEVICES, DXUTERR_MEDIANOTFOUND, DXUTERR_NONZEROREFCOUNT,
        DXUTERR_CREATINGDEVICE, DXUTERR_RESETTINGDEVICE, DXUTERR_CREATINGDEVICEOBJECTS,
        DXUTERR_RESETTINGDEVICEOBJECTS, HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE),
        HRESULT_FROM_WIN32(ERROR_CLASS_ALREADY_EXISTS), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
        HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY),
    };
    std::set<std::string> texts;
    for (HRESULT code : known) {
        const std::string text = DXGetErrorDescription9(code);
        EXPECT_NE("n/a", text) << std::hex << code;
        // insert() reports false in second when the text is already in the set, which means that
        // two codes have the same description.
        EXPECT_TRUE(texts.insert(text).second) << "shared text: " << text;
    }
}

TEST(ErrorTable, AnswersNaOutsideTheTable)
{
    // Failure codes are not the only unknown ones: 42 is a success code other than S_OK.
    // 0x8876FFFF lies in the same facility as the D3DERR codes, so matching the upper half of a
    // code is not enough.
    for (HRESULT code : {static_cast<HRESULT>(0x80001234u), static_cast<HRESULT>(0x8876FFFFu), HRESULT{42},
                         HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER + 1000)})
        EXPECT_STREQ("n/a", DXGetErrorDescription9(code)) << std::hex << code;
}
