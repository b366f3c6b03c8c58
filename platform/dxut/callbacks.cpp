// Registration of the program's callbacks, and the calls the framework makes through them.
#include "framework_state.h"

namespace dxut {

namespace {

// Each event has one slot, so a new registration replaces the earlier one. Passing a null function
// unregisters and also drops the context, so no stale pointer stays behind.
template <typename Slot, typename F>
void Register(Slot& slot, F function, void* context)
{
    slot.function = function;
    slot.context = function ? context : nullptr;
}

// Returns a reference into the shared state, so a change made through it is seen by the next call.
Callbacks& Registered() { return TheState().callbacks; }

} // namespace

// A missing callback counts as success. A failure makes CreateDeviceWithSettings release the
// device again.
HRESULT CallDeviceCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc)
{
    const auto& slot = Registered().deviceCreated;
    return slot.function ? slot.function(device, desc, slot.context) : S_OK;
}

// Runs after creation and after each successful Reset. The lost callback is owed only once this
// has succeeded.
HRESULT CallDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* desc)
{
    const auto& slot = Registered().deviceReset;
    return slot.function ? slot.function(device, desc, slot.context) : S_OK;
}

// Callers clear objectsReset before coming here, so one successful reset is answered by at most
// one lost call.
void CallDeviceLost()
{
    const auto& slot = Registered().deviceLost;
    if (slot.function)
        slot.function(slot.context);
}

void CallDeviceDestroyed()
{
    const auto& slot = Registered().deviceDestroyed;
    if (slot.function)
        slot.function(slot.context);
}

// Without a callback the result is 0 and noFurtherProcessing is left untouched, so the caller must
// initialise it.
LRESULT CallMsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing)
{
    const auto& slot = Registered().msgProc;
    return slot.function ? slot.function(window, message, wParam, lParam, noFurtherProcessing, slot.context) : 0;
}

void CallKeyboard(UINT virtualKey, bool keyDown, bool altDown)
{
    const auto& slot = Registered().keyboard;
    if (slot.function)
        slot.function(virtualKey, keyDown, altDown, slot.context);
}

void CallFrameMove(IDirect3DDevice9* device, double time, float elapsed)
{
    const auto& slot = Registered().frameMove;
    if (slot.function)
        slot.function(device, time, elapsed, slot.context);
}

void CallFrameRender(IDirect3DDevice9* device, double time, float elapsed)
{
    const auto& slot = Registered().frameRender;
    if (slot.function)
        slot.function(device, time, elapsed, slot.context);
}

} // namespace dxut

using dxut::Register;
using dxut::Registered;

// Only stores the callback. If a device already exists, nothing is called until the next one is
// created.
void DXUTSetCallbackDeviceCreated(LPDXUTCALLBACKDEVICECREATED callback, void* userContext)
{
    Register(Registered().deviceCreated, callback, userContext);
}

void DXUTSetCallbackDeviceReset(LPDXUTCALLBACKDEVICERESET callback, void* userContext)
{
    Register(Registered().deviceReset, callback, userContext);
}

void DXUTSetCallbackDeviceLost(LPDXUTCALLBACKDEVICELOST callback, void* userContext)
{
    Register(Registered().deviceLost, callback, userContext);
}

// The context must stay valid until the device is released, since ReleaseDevice passes it to the
// callback.
void DXUTSetCallbackDeviceDestroyed(LPDXUTCALLBACKDEVICEDESTROYED callback, void* userContext)
{
    Register(Registered().deviceDestroyed, callback, userContext);
}

void DXUTSetCallbackMsgProc(LPDXUTCALLBACKMSGPROC callback, void* userContext)
{
    Register(Registered().msgProc, callback, userContext);
}

void DXUTSetCallbackKeyboard(LPDXUTCALLBACKKEYBOARD callback, void* userContext)
{
    Register(Registered().keyboard, callback, userContext);
}

void DXUTSetCallbackFrameRender(LPDXUTCALLBACKFRAMERENDER callback, void* userContext)
{
    Register(Registered().frameRender, callback, userContext);
}

// Can be changed between frames, as the slot is looked up anew for each call.
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE callback, void* userContext)
{
    Register(Registered().frameMove, callback, userContext);
}
