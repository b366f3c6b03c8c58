// The settings dialog over the running animation on the framework's 800 x 600 device, as the settings
// window shows it; the frame is written to dialog.png in the build tree (the documentation's
// screenshot) and checked for a readable dialog over the glow.
#include "app/particle_saver.h"
#include "app/status_exception.h"
#include "bgra_pixels.h"
#include "png_file.h"
#include "settings/settings_dialog.h"

#include <DXUT.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr UINT kWidth = 800;
constexpr UINT kHeight = 600;
constexpr int kFrames = 300;
constexpr float kFrameTime = 1.0f / 60.0f;

TEST(DialogScreenshot, DialogOverTheRunningAnimation)
{
    ASSERT_EQ(S_OK, DXUTInit(false, true, false, false));
    ASSERT_EQ(S_OK, DXUTCreateWindow("Sparkdrift", nullptr, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT));
    ASSERT_EQ(S_OK, DXUTCreateDevice(0, true, kWidth, kHeight, nullptr, nullptr, nullptr));
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    ASSERT_NE(nullptr, device);

    CParticleSaver saver;
    saver.m_particleCount = 100;
    saver.m_spaceSize = 1000;
    saver.m_screenWidth = GetSystemMetrics(SM_CXSCREEN);
    saver.m_screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_EQ(S_OK, saver.OnStart());
    ASSERT_EQ(S_OK, saver.OnResetDevice(device));

    CDXUTDialogResourceManager resources;
    ASSERT_EQ(S_OK, resources.OnCreateDevice(device));
    ASSERT_EQ(S_OK, resources.OnResetDevice());
    std::unique_ptr<ISettingsDialog> dialog(CreateSettingsDialog());
    ASSERT_EQ(0, dialog->Create(saver.GetSettings(), &resources));

    for (int frame = 0; frame < kFrames; ++frame) {
        saver.AdvanceWorld(kWidth, kHeight, kFrameTime);
        ASSERT_EQ(S_OK, device->Clear(0, nullptr, saver.GetClearFlags(), saver.GetClearColor(), 1.0f, 0));
        ASSERT_EQ(S_OK, device->BeginScene());
        try {
            saver.FrameRender(device, frame * kFrameTime, kFrameTime);
        } catch (const StatusException& failure) {
            FAIL() << "FrameRender failed: 0x" << std::hex << failure.status;
        }
        ASSERT_EQ(S_OK, dialog->m_dialog.OnRender(kFrameTime));
        ASSERT_EQ(S_OK, device->EndScene());
    }
    const testsupport::BgraPixels pixels = testsupport::ReadBackBuffer(device);
    ASSERT_EQ(static_cast<int>(kWidth), pixels.width);
    EXPECT_TRUE(WritePng(pixels, DIALOG_PNG)) << DIALOG_PNG;

    // The selected resolution's text and the OK button's text are white over the dialog.
    auto bright = [&](RECT r) {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                count += pixels.At(x, y).r > 200 && pixels.At(x, y).g > 200 && pixels.At(x, y).b > 200;
        return count;
    };
    EXPECT_GT(bright(RECT{144, 50, 240, 70}), 20) << "selected resolution";
    EXPECT_GT(bright(RECT{60, 210, 140, 230}), 10) << "OK";
    int glowing = 0; // the animation beside the dialog
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 400; x < pixels.width; ++x)
            glowing += pixels.At(x, y).Brightest() > 100;
    EXPECT_GT(glowing, 500) << "particles glow beside the dialog";

    resources.OnLostDevice();
    saver.OnLostDevice();
    resources.OnDestroyDevice();
    DXUTShutdown(0);
}

} // namespace
