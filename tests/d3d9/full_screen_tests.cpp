// Full-screen devices: a listed mode's size or nothing; a borderless window over the whole output;
// the video mode untouched.
#include "device_test_support.h"
#include "window_manager.h"
#include "x_test_window.h"

#include "win32/x_display.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <unistd.h>

namespace {

using d3d9test::AttributesOf;
using d3d9test::ScreenPixel;
using d3d9test::WindowedParameters;
using d3d9test::XTestWindow;

// Windowed parameters with nothing but the Windowed flag changed. With the flag off, width and
// height are a request for a listed display mode, no longer a free choice of back-buffer size.
D3DPRESENT_PARAMETERS FullScreenParameters(UINT width, UINT height, HWND window)
{
    D3DPRESENT_PARAMETERS p = WindowedParameters(width, height, window);
    p.Windowed = FALSE;
    return p;
}

using FullScreenDevice = d3d9test::Direct3DDeviceTest;

TEST_F(FullScreenDevice, UnlistedSizeFails)
{
    XTestWindow window(300, 200);
    D3DPRESENT_PARAMETERS p = FullScreenParameters(1000, 700, window.Handle());
    EXPECT_EQ(Create(&p), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device, nullptr);
    EXPECT_EQ(AttributesOf(window.Id()).width, 300) << "a refused device leaves the window alone";
    // The size is a valid mode this time. The refusal comes from the missing window: the
    // parameters name none and Create gets no focus window either.
    D3DPRESENT_PARAMETERS noWindow = FullScreenParameters(1024, 768, nullptr);
    EXPECT_EQ(Create(&noWindow), D3DERR_INVALIDCALL);
}

TEST_F(FullScreenDevice, ScreenSizeCoversTheWholeScreen)
{
    XTestWindow window(300, 200);
    D3DPRESENT_PARAMETERS p = FullScreenParameters(1024, 768, window.Handle());
    ASSERT_EQ(Create(&p), D3D_OK);
    const XWindowAttributes attributes = AttributesOf(window.Id());
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, 1024);
    EXPECT_EQ(attributes.height, 768);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_TRUE(attributes.override_redirect) << "no window manager runs under the test server";
    ::Window focus = 0;
    int revert = 0;
    // An override-redirect window bypasses any window manager, so nothing else would hand it the
    // keyboard. The device has to have set the focus itself.
    XGetInputFocus(xwin::XDisplay(), &focus, &revert);
    EXPECT_EQ(focus, window.Id());

    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 255, 0), 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Pixels are read from the root window, so they show what the screen holds at absolute
    // positions. The four corners would reveal a picture that is shifted or one pixel short.
    const ::Window root = DefaultRootWindow(xwin::XDisplay());
    for (auto [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 767}, {1023, 767}, {512, 384}})
        EXPECT_EQ(ScreenPixel(root, x, y), 0x00ff00u) << x << ", " << y;

    D3DDISPLAYMODE mode{};
    ASSERT_EQ(m_device->GetDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.Height, 768u);
}

// Adds an 800 x 600 mode to the primary output of the test server (Xvfb lists only its screen's).
bool AddSmallerModeToTheOutput()
{
    Display* display = xwin::XDisplay();
    const ::Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    if (!resources || resources->noutput < 1)
        return false;
    // The primary output may be unset, in which case XRandR returns None. The first output stands
    // in, and the noutput check above guarantees there is one.
    RROutput output = XRRGetOutputPrimary(display, root);
    if (output == None)
        output = resources->outputs[0];
    char name[] = "800x600_test";
    XRRModeInfo info{};
    info.width = 800;
    info.height = 600;
    // Refresh rate is dotClock / (hTotal * vTotal). With totals equal to the visible size,
    // 28,800,000 / (800 * 600) gives 60 Hz.
    info.dotClock = 800u * 600u * 60u;
    info.hTotal = 800;
    info.vTotal = 600;
    info.name = name;
    info.nameLength = sizeof name - 1;
    // Xlib's default error handler ends the process, so the trap must exist before the first
    // request that a server may refuse. A refusal then becomes a false result and the test is
    // skipped.
    xwin::XErrorTrap trap;
    const RRMode mode = XRRCreateMode(display, root, &info);
    // Creating a mode just makes it known to the server. It belongs to an output's list after
    // being added there.
    if (mode != None)
        XRRAddOutputMode(display, output, mode);
    XRRFreeScreenResources(resources);
    return mode != None && !trap.Failed();
}

TEST_F(FullScreenDevice, SmallerListedModeIsScaledToTheOutputWithoutAModeSwitch)
{
    // The fixture's Direct3D predates the new mode and has to be replaced. The pointer is cleared
    // because GTEST_SKIP returns at once, and the fixture must not be left holding a released
    // object.
    m_direct3d->Release();
    m_direct3d = nullptr;
    if (!AddSmallerModeToTheOutput())
        GTEST_SKIP() << "the test server cannot list another mode";
    m_direct3d = Direct3DCreate9(D3D_SDK_VERSION); // modes are read when Direct3D starts
    ASSERT_NE(m_direct3d, nullptr);
    XTestWindow window(300, 200);
    D3DPRESENT_PARAMETERS p = FullScreenParameters(800, 600, window.Handle());
    ASSERT_EQ(Create(&p), D3D_OK);
    // 800 x 600 is 4:3 like the 1024 x 768 output: it fills the screen.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 255), 1.0f, 0), D3D_OK);
    const D3DRECT corner{0, 0, 100, 75};
    ASSERT_EQ(m_device->Clear(1, &corner, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 255, 0), 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const ::Window root = DefaultRootWindow(xwin::XDisplay());
    // The scale is 1024 / 800 = 1.28. Unscaled, x = 120 would lie outside the 100-pixel corner and
    // be magenta; scaled, it lies inside the 128. Both probes stay 7 or 8 pixels from the edge at
    // x = 128, clear of any filtering there.
    EXPECT_EQ(ScreenPixel(root, 120, 90), 0xffff00u); // 100 x 75 back-buffer pixels are 128 x 96 on screen
    EXPECT_EQ(ScreenPixel(root, 135, 90), 0xff00ffu);
    EXPECT_EQ(ScreenPixel(root, 1023, 767), 0xff00ffu);
    D3DDISPLAYMODE current{};
    // The adapter reports the output's real mode, while the device further down reports the mode
    // it was created with. The two differ exactly because no switch took place.
    ASSERT_EQ(m_direct3d->GetAdapterDisplayMode(0, &current), D3D_OK);
    EXPECT_EQ(current.Width, 1024u) << "the output keeps its mode";
    D3DDISPLAYMODE deviceMode{};
    ASSERT_EQ(m_device->GetDisplayMode(0, &deviceMode), D3D_OK);
    EXPECT_EQ(deviceMode.Width, 800u);
}

TEST_F(FullScreenDevice, ResetToWindowedGivesTheWindowBack)
{
    XTestWindow window(300, 200);
    D3DPRESENT_PARAMETERS p = FullScreenParameters(1024, 768, window.Handle());
    ASSERT_EQ(Create(&p), D3D_OK);
    D3DPRESENT_PARAMETERS unlisted = FullScreenParameters(1000, 700, window.Handle());
    // A refused reset must not spoil the device: the next Reset, with valid parameters, has to
    // succeed.
    EXPECT_EQ(m_device->Reset(&unlisted), D3DERR_INVALIDCALL);
    D3DPRESENT_PARAMETERS windowed = WindowedParameters(300, 200, window.Handle());
    ASSERT_EQ(m_device->Reset(&windowed), D3D_OK);
    const XWindowAttributes attributes = AttributesOf(window.Id());
    EXPECT_EQ(attributes.width, 300);
    EXPECT_EQ(attributes.height, 200);
    EXPECT_FALSE(attributes.override_redirect);
    // Going full screen a second time checks that leaving it did not use up what the device needs
    // to enter it again.
    D3DPRESENT_PARAMETERS again = FullScreenParameters(1024, 768, window.Handle());
    ASSERT_EQ(m_device->Reset(&again), D3D_OK);
    EXPECT_EQ(AttributesOf(window.Id()).width, 1024);
}

// Whether the window manager has put `window` into its full-screen state.
bool HasFullScreenState(::Window window)
{
    Display* display = xwin::XDisplay();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    // The property is a list of atoms, of which up to 32 are read. If it is absent the call still
    // succeeds with a count of 0, so the answer is false. Xlib delivers 32-bit items as an array
    // of longs, which is why the data can be read as Atom values.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 32, False, XA_ATOM, &type,
                           &format, &count, &after, &data) == Success && data) {
        const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        for (unsigned long i = 0; i < count; ++i)
            found |= reinterpret_cast<Atom*>(data)[i] == fullScreen;
    }
    // Xlib may allocate a buffer even for an empty property, so freeing depends on the pointer and
    // not on the count.
    if (data)
        XFree(data);
    return found;
}

// Waits up to two seconds for the window manager to have done what it was asked.
template <typename Condition>
bool Eventually(Condition condition)
{
    // 200 rounds of 10 ms make the two seconds. The condition is evaluated once more after the
    // loop, so a change during the last sleep still counts; it must therefore be free of side
    // effects. XSync with False keeps queued events for their readers.
    for (int i = 0; i < 200 && !condition(); ++i) {
        XSync(xwin::XDisplay(), False);
        usleep(10000);
    }
    return condition();
}

TEST_F(FullScreenDevice, UnderAWindowManagerTheWindowIsMadeFullScreenByIt)
{
    // The manager must be running before the device is created, since its presence decides between
    // a request to it and an override-redirect window. Declared first, it also outlives the
    // window.
    testsupport::WindowManager manager;
    XTestWindow window(300, 200);
    D3DPRESENT_PARAMETERS p = FullScreenParameters(1024, 768, window.Handle());
    ASSERT_EQ(Create(&p), D3D_OK);
    EXPECT_TRUE(Eventually([&] { return HasFullScreenState(window.Id()); }));
    // The manager is another client and acts in its own time, so state and size are polled
    // separately. Having the state does not imply that the resize has happened.
    EXPECT_TRUE(Eventually([&] { return AttributesOf(window.Id()).width == 1024 && AttributesOf(window.Id()).height == 768; }));
    EXPECT_FALSE(AttributesOf(window.Id()).override_redirect) << "a managed window stays managed";
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const ::Window root = DefaultRootWindow(xwin::XDisplay());
    for (auto [x, y] : {std::pair{0, 0}, {1023, 0}, {0, 767}, {1023, 767}})
        EXPECT_EQ(ScreenPixel(root, x, y), 0x0000ffu) << x << ", " << y;

    D3DPRESENT_PARAMETERS windowed = WindowedParameters(300, 200, window.Handle());
    ASSERT_EQ(m_device->Reset(&windowed), D3D_OK);
    // Leaving full screen also goes through the manager, so a successful Reset does not mean the
    // state is already gone.
    EXPECT_TRUE(Eventually([&] { return !HasFullScreenState(window.Id()); }));
}

} // namespace
