#include "host/hack_mode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// How often a failed copy looks whether its window is still there.
constexpr DWORD kIdleCheckMilliseconds = 1000;

} // namespace

CHackMode::CHackMode(HWND hostWindow, const HackRequest& request)
    : m_hHostWindow(hostWindow), m_frameRateCap(request.maxFps)
{
    // The host's settings app leaves out options that equal their defaults, so a value from the
    // settings file must not stand in for them: the command line alone decides.
    CSaverSettings* settings = m_pApp->GetSettings();
    settings->m_particleCount = request.particleCount;
    settings->m_spaceSize = request.spaceSize;
    m_pApp->SetMode(SaverMode::Full);
}

CHackMode::~CHackMode() = default;

int CHackMode::Run()
{
    const int exitCode = CSaverHost::Run();
    if (exitCode != 0)
        IdleWhileWindowExists(m_hHostWindow);
    return exitCode;
}

// The host's window becomes the device window as it is; its messages go to its own program, so
// the framework does not handle them.
HRESULT CHackMode::OpenWindow()
{
    return DXUTSetWindow(m_hHostWindow, m_hHostWindow, m_hHostWindow, false);
}

// Windowed at the host window's client size.
HRESULT CHackMode::OpenDevice()
{
    return DXUTCreateDevice(0, true, 0, 0, IsDeviceAcceptableCallback, ModifyDeviceSettingsCallback, this);
}

// A failing start does not stop the animation. The application seeded the random numbers from the
// clock; the host's window makes each copy's seed its own.
HRESULT CHackMode::Start()
{
    CSaverHost::Start();
    std::srand(SeedForWindow(GetTickCount() / 10, m_hHostWindow));
    return S_OK;
}

void CHackMode::HandleFrameMove(IDirect3DDevice9* device, double time, float elapsedTime)
{
    m_frameRateCap.WaitForNextFrame();
    if (FollowHostWindow())
        CSaverHost::HandleFrameMove(device, time, elapsedTime);
}

bool CHackMode::ShowsFrameworkInterface() const
{
    return false;
}

// A window of another program sends us no messages, so its size and existence are asked once a
// frame and handed to the framework as its own window's WM_SIZE and WM_DESTROY would be.
bool CHackMode::FollowHostWindow()
{
    RECT client{};
    if (!GetClientRect(m_hHostWindow, &client)) {
        DXUTStaticWndProc(m_hHostWindow, WM_DESTROY, 0, 0);
        return false;
    }
    const DXUTDeviceSettings current = DXUTGetDeviceSettings();
    if (client.right != static_cast<LONG>(current.pp.BackBufferWidth) ||
        client.bottom != static_cast<LONG>(current.pp.BackBufferHeight))
        DXUTStaticWndProc(m_hHostWindow, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    // A failed reset has reported itself and closed the framework's window.
    return DXUTGetHWND() != nullptr;
}

// The window id through a bijective 32-bit mix (MurmurHash3's finaliser), so that ids a few apart
// still change many bits of the seed.
unsigned SeedForWindow(unsigned clockSeed, HWND window)
{
    const auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window));
    uint32_t mixed = static_cast<uint32_t>(id ^ (id >> 32));
    mixed ^= mixed >> 16;
    mixed *= 0x85ebca6bu;
    mixed ^= mixed >> 13;
    mixed *= 0xc2b2ae35u;
    mixed ^= mixed >> 16;
    return clockSeed ^ mixed;
}

HWND HackHostWindow(const HackRequest& request)
{
    if (request.window)
        return request.window;
    if (const char* named = std::getenv("XSCREENSAVER_WINDOW")) {
        const char* end = nullptr;
        return ParseWindowId(named, &end);
    }
    return GetDesktopWindow();
}

std::string HostWindowProblem(const HackRequest& request, HWND window)
{
    if (IsWindow(window))
        return {};
    char id[32];
    std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(window)));
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    const std::string source = request.window ? std::string("--window-id ") + id
                               : named        ? std::string("$XSCREENSAVER_WINDOW (\"") + named + "\")"
                                              : std::string("the root window ") + id;
    return source + " names no window that can be drawn into (no such window, a pixmap or an input-only window)";
}

void IdleWhileWindowExists(HWND window)
{
    while (IsWindow(window))
        Sleep(kIdleCheckMilliseconds);
}
