// Device-resource creation when the framework has no device: the texture's failure is returned at
// once and no sprite is made; releasing what does not exist does nothing.
#include "app/particle_saver.h"

#include <DXUT.h>
#include <gtest/gtest.h>

namespace {

TEST(DeviceResourcesFailure, TextureFailureIsReturnedAndNoSpriteIsMade)
{
    ASSERT_EQ(DXUTGetD3DDevice(), nullptr) << "this program starts no framework device";
    CParticleSaver saver;
    EXPECT_EQ(saver.OnResetDevice(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(saver.m_pTexture, nullptr);
    EXPECT_EQ(saver.m_pSprite, nullptr);

    saver.OnLostDevice();
    saver.OnStop();
    EXPECT_EQ(saver.m_pTexture, nullptr);
    EXPECT_EQ(saver.m_pSprite, nullptr);
}

} // namespace
