/*
 * Renders the saver into an animated PNG without a window. RecordAnimation tests the output path,
 * makes an offscreen device and hands it to RenderFrames, which steps the saver, draws each frame
 * and appends the back buffer to a CAnimatedPngFile. The finished bytes are written to disk in one
 * go after the last frame. A Direct3D failure while drawing travels as a StatusException up to
 * RecordAnimation, which turns it into one line on standard error and the failure code.
 */
#include "host/linux/animation_recorder.h"

#include "animated_png_file.h"
#include "offscreen_only.h"

#include "app/particle_saver.h"
#include "app/status_exception.h"

#include <d3d9.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kRecordFailed = 10;

// Holds one COM reference and releases it at the end of the scope, also when an exception passes
// through; null is allowed. Do not copy one: both copies would release the same reference.
template <typename T>
struct Released {
    T* object = nullptr;
    ~Released()
    {
        if (object)
            object->Release();
    }
};

// A windowed device without a window: offscreen, its back buffer readable.
HRESULT CreateOffscreenDevice(IDirect3D9* direct3d, const RecordRequest& request, IDirect3DDevice9** device)
{
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = static_cast<UINT>(request.width);
    p.BackBufferHeight = static_cast<UINT>(request.height);
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = TRUE;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // LockRect in AddBackBuffer needs this flag; a back buffer made without it cannot be locked.
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    return direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, device);
}

// One frame as the host draws it: cleared to the saver's colour, the saver's drawing inside a scene.
void RenderFrame(IDirect3DDevice9* device, CParticleSaver& saver)
{
    ThrowIfFailed(device->Clear(0, nullptr, saver.GetClearFlags(), saver.GetClearColor(), 1.0f, 0));
    ThrowIfFailed(device->BeginScene());
    // Movement comes from AdvanceWorld in RenderFrames, so both times passed here are zero and no
    // clock reading enters the picture.
    saver.FrameRender(device, 0.0, 0.0f);
    ThrowIfFailed(device->EndScene());
}

void AddBackBuffer(IDirect3DDevice9* device, CAnimatedPngFile& file)
{
    Released<IDirect3DSurface9> surface;
    ThrowIfFailed(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface.object));
    D3DLOCKED_RECT locked{};
    ThrowIfFailed(surface.object->LockRect(&locked, nullptr, D3DLOCK_READONLY));
    // The pixels may be read only until UnlockRect. Pitch goes along because a row can be longer
    // than its pixels: 480 pixels fill 1920 bytes, but the next row may start later.
    file.AddFrame(static_cast<const uint8_t*>(locked.pBits), locked.Pitch);
    surface.object->UnlockRect();
}

// The saver at the request's count and space, its clock-seeded start or the request's seed, then
// every frame one step of 1 / fps seconds.
void RenderFrames(IDirect3DDevice9* device, const RecordRequest& request, CAnimatedPngFile& file)
{
    CParticleSaver saver;
    saver.m_particleCount = request.particleCount;
    saver.m_spaceSize = request.spaceSize;
    saver.SetMode(SaverMode::Full);
    ThrowIfFailed(saver.CreateDeviceResources(device));
    saver.OnStart();
    // Comes after OnStart, whose seed from the clock would otherwise replace the requested one.
    if (request.hasSeed)
        std::srand(request.seed);
    const float step = 1.0f / static_cast<float>(request.framesPerSecond);
    try {
        // With 60 skipped and 150 written frames the loop runs 210 times: frames 0 to 59 only move
        // the world, 60 to 209 are also drawn and stored. The step comes first, so even without
        // skipping the first picture shows the world one step after its start.
        for (int frame = 0; frame < request.skippedFrames + request.frames; ++frame) {
            saver.AdvanceWorld(static_cast<UINT>(request.width), static_cast<UINT>(request.height), step);
            if (frame < request.skippedFrames)
                continue;
            RenderFrame(device, saver);
            AddBackBuffer(device, file);
        }
    } catch (...) {
        // Balances OnStart for every kind of exception, then passes it on so that the caller can
        // report it.
        saver.OnStop();
        throw;
    }
    saver.OnStop();
}

int Fail(const std::string& what)
{
    std::fprintf(stderr, "Sparkdrift: %s\n", what.c_str());
    return kRecordFailed;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test brings out errors that buffering would hide, such as a full disk; a
    // file that could not be opened gives false too.
    return static_cast<bool>(out.flush());
}

std::string Hex(HRESULT status)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(status));
    return text;
}

} // namespace

// The first test opens for appending, which creates a missing file but leaves an existing one's
// contents alone. Old contents are therefore replaced only by WriteFile, once every frame has been
// drawn.
int RecordAnimation(const RecordRequest& request)
{
    // Checked first: a long recording should not end in a file that cannot be made.
    if (!std::ofstream(request.file, std::ios::binary | std::ios::app))
        return Fail("cannot write \"" + request.file + "\"; check that its folder exists and can be written");
    UseNoDisplay();
    Released<IDirect3D9> direct3d{Direct3DCreate9(D3D_SDK_VERSION)};
    if (!direct3d.object)
        return kRecordFailed; // the Direct3D layer has said what is missing
    // Declared after direct3d and so released before it.
    Released<IDirect3DDevice9> device;
    const HRESULT created = CreateOffscreenDevice(direct3d.object, request, &device.object);
    if (FAILED(created))
        return Fail("the offscreen device of " + std::to_string(request.width) + "x" + std::to_string(request.height) +
                    " pixels could not be made (" + Hex(created) + "); try a smaller --size");
    CAnimatedPngFile file(request.width, request.height, request.framesPerSecond, request.palette);
    try {
        RenderFrames(device.object, request, file);
    } catch (const StatusException& failure) {
        return Fail("drawing a frame failed (" + Hex(failure.status) + ")");
    }
    if (!WriteFile(request.file, file.Bytes()))
        return Fail("cannot write \"" + request.file + "\"; is the disk full?");
    return 0;
}
