/*
 * Gives device tests a window and device from DXUT and routes its reset and loss callbacks to the
 * saver under test through two globals. Creating a device first names the next saver, and the
 * reset callback then makes it the bound one, so a loss reported in between still goes to the
 * earlier saver. The globals are bare pointers: detach before the saver is destroyed, or a later
 * callback would use a dead object.
 */
#include "framework_device.h"

#include "sim/status_exception.h"

#include <DXUT.h>
#include <gtest/gtest.h>

namespace {

// The saver the next device reset binds to, and the one bound: it receives the loss notifications.
CParticleSaver* g_nextSaver = nullptr;
CParticleSaver* g_boundSaver = nullptr;

// The saver's failure code is passed back to the framework; with no saver named, the reset counts
// as a success.
HRESULT OnDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC*, void*)
{
    g_boundSaver = g_nextSaver;
    return g_boundSaver ? g_boundSaver->OnResetDevice(device) : S_OK;
}

// Registered for both loss and destruction, so a saver may be told twice in a row and must
// tolerate it.
void OnDeviceLostOrDestroyed(void*)
{
    if (g_boundSaver)
        g_boundSaver->OnLostDevice();
}

bool StartFramework()
{
    // The static runs the start-up once per program and remembers a failure too: later calls
    // return false without trying again.
    static const bool started = [] {
        if (FAILED(DXUTInit(false, false, false, false)) ||
            FAILED(DXUTCreateWindow("Sparkdrift render test", nullptr, nullptr, nullptr, 0, 0)))
            return false;
        DXUTSetCallbackDeviceReset(OnDeviceReset, nullptr);
        DXUTSetCallbackDeviceLost(OnDeviceLostOrDestroyed, nullptr);
        DXUTSetCallbackDeviceDestroyed(OnDeviceLostOrDestroyed, nullptr);
        return true;
    }();
    return started;
}

} // namespace

IDirect3DDevice9* CreateFrameworkDevice(CParticleSaver* saver, UINT width, UINT height)
{
    if (!StartFramework()) {
        ADD_FAILURE() << "the framework did not start";
        return nullptr;
    }
    g_nextSaver = saver;
    const HRESULT created = DXUTCreateDevice(0, true, static_cast<int>(width), static_cast<int>(height),
                                             nullptr, nullptr, nullptr);
    if (FAILED(created)) {
        ADD_FAILURE() << "DXUTCreateDevice failed: 0x" << std::hex << created;
        return nullptr;
    }
    return DXUTGetD3DDevice();
}

void DetachFrameworkDevice()
{
    g_nextSaver = nullptr;
    g_boundSaver = nullptr;
}

void RenderFrame(IDirect3DDevice9* device, CParticleSaver& saver)
{
    ASSERT_EQ(device->Clear(0, nullptr, saver.GetClearFlags(), saver.GetClearColor(), 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // Catching the exception here lets EndScene still close the scene that BeginScene opened.
    try {
        saver.FrameRender(device, 0.0, 0.0f);
    } catch (const StatusException& failure) {
        ADD_FAILURE() << "FrameRender failed: 0x" << std::hex << failure.status;
    }
    ASSERT_EQ(device->EndScene(), D3D_OK);
}

BackBufferImage ReadBackBuffer(IDirect3DDevice9* device)
{
    BackBufferImage image;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) {
        ADD_FAILURE() << "no back buffer";
        return image;
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->GetDesc(&desc)) || FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        // GetBackBuffer added a reference, which must be given back on each path: a back buffer
        // still held makes a later device reset fail.
        surface->Release();
        ADD_FAILURE() << "the back buffer cannot be read";
        return image;
    }
    image.width = desc.Width;
    image.height = desc.Height;
    image.pixels.reserve(static_cast<size_t>(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y) {
        // Rows are found by Pitch, since a locked row may be longer than its width times 4 bytes.
        const auto* row = static_cast<const uint8_t*>(locked.pBits) + static_cast<ptrdiff_t>(y) * locked.Pitch;
        for (UINT x = 0; x < desc.Width; ++x)
            image.pixels.push_back(Rgb{row[x * 4 + 2], row[x * 4 + 1], row[x * 4]});
    }
    surface->UnlockRect();
    surface->Release();
    return image;
}
