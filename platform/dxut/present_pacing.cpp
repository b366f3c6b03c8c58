// The framework's hold on the frame rate: a frame is presented at most once per refresh period of
// the display mode the device shows on (60 Hz when the system reports no rate). Present with
// interval ONE (or DEFAULT) promises as much, but drivers in virtual machines, remote sessions,
// software renderers and displays that report no rate present at once. Where the driver keeps the
// promise the period has passed when the next frame comes and the framework never waits.
#include "framework_state.h"

#include <algorithm>

namespace dxut {

namespace {

constexpr UINT kUnknownRefreshHz = 60;

int64_t Counter()
{
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

int64_t CounterFrequency()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return std::max<int64_t>(frequency.QuadPart, 1);
}

// The presents a second to hold to. A full-screen device shows its own mode; a windowed one the
// adapter's current mode. The system gives whole hertz, rounded down (59 for a 59.94 Hz display):
// holding to exactly that would make a driver that waits for the vertical blank itself miss one
// blank every second or so, so the hold allows up to the next whole number.
UINT HeldRateHz(const DXUTDeviceSettings& settings)
{
    UINT rate = settings.pp.Windowed ? 0 : settings.pp.FullScreen_RefreshRateInHz;
    D3DDISPLAYMODE desktop{};
    IDirect3D9* direct3D = TheState().direct3D.Get();
    if (rate == 0 && direct3D && SUCCEEDED(direct3D->GetAdapterDisplayMode(settings.AdapterOrdinal, &desktop)))
        rate = desktop.RefreshRate;
    return rate != 0 ? rate + 1 : kUnknownRefreshHz;
}

} // namespace

void StartPresentPacing()
{
    State& state = TheState();
    const DXUTDeviceSettings& settings = state.device.settings;
    const bool paced = settings.pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
    state.pacing.period = paced ? CounterFrequency() / HeldRateHz(settings) : 0;
    state.pacing.due = 0;
}

// The wait is a sleep, as a Present that waits for the vertical blank blocks the thread; periods
// follow a fixed schedule, so that a sleep that ends a little late does not lower the rate, and a
// frame that came a whole period late starts the schedule afresh. On a driver that waited itself
// the period is over and nothing sleeps.
void WaitForPresentPeriodEnd()
{
    Pacing& pacing = TheState().pacing;
    if (pacing.period == 0)
        return;
    const int64_t ticksPerMillisecond = std::max<int64_t>(CounterFrequency() / 1000, 1);
    int64_t now = Counter();
    while (pacing.due != 0 && now < pacing.due) {
        Sleep(static_cast<DWORD>((pacing.due - now + ticksPerMillisecond - 1) / ticksPerMillisecond));
        now = Counter();
    }
    pacing.due = pacing.due != 0 && now - pacing.due < pacing.period ? pacing.due + pacing.period : now + pacing.period;
}

} // namespace dxut
