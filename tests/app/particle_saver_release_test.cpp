// The application object's device objects released through doubles of the interfaces.
#include "recording_device.h"
#include "recording_sprite.h"

#include "app/particle_saver.h"

#include <gtest/gtest.h>

namespace {

TEST(ParticleSaver, StopReleasesTheDeviceObjectsOnceAndALaterLossNothing)
{
    // Each double holds the test's reference and the one handed to the application object.
    testsupport::CMemoryTexture texture(64, 64);
    testsupport::CRecordingSprite sprite;
    texture.AddRef();
    sprite.AddRef();
    CParticleSaver app;
    app.m_pTexture = &texture;
    app.m_pSprite = &sprite;
    ISaverApp& asApp = app;
    asApp.OnStop();
    EXPECT_EQ(app.m_pTexture, nullptr);
    EXPECT_EQ(app.m_pSprite, nullptr);
    asApp.OnLostDevice();
    EXPECT_EQ(texture.References(), 1u);
    EXPECT_EQ(sprite.References(), 1u);
}

} // namespace
