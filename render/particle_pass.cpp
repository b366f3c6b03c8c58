#include "render/particle_pass.h"

#include "render/kind_colour.h"

namespace {

constexpr LONG kImageSize = 64;
constexpr double kImageHalf = kImageSize / 2;
constexpr RECT kWholeImage = {0, 0, kImageSize, kImageSize};

// The image scaled by half the draw scale about its centre, the centre moved onto the particle.
D3DXMATRIX SpriteTransform(const Particle& particle, double drawScale)
{
    const float scale = static_cast<float>(drawScale * 0.5);
    const D3DXVECTOR2 scalingCentre(static_cast<float>(kImageHalf), static_cast<float>(kImageHalf));
    const D3DXVECTOR2 scaling(scale, scale);
    const D3DXVECTOR2 translation(static_cast<float>(particle.x * drawScale - kImageHalf),
                                  static_cast<float>(particle.y * drawScale - kImageHalf));
    D3DXMATRIX transform;
    D3DXMatrixTransformation2D(&transform, &scalingCentre, 0.0f, &scaling, nullptr, 0.0f, &translation);
    return transform;
}

// One particle's transform and draw; the first failing status.
HRESULT DrawSprite(ID3DXSprite* sprite, IDirect3DTexture9* texture, const Particle& particle, double drawScale)
{
    const D3DXMATRIX transform = SpriteTransform(particle, drawScale);
    const HRESULT status = sprite->SetTransform(&transform);
    if (FAILED(status))
        return status;
    return sprite->Draw(texture, &kWholeImage, nullptr, nullptr, KindColour(particle.kind));
}

} // namespace

HRESULT DrawParticles(ID3DXSprite* sprite, IDirect3DTexture9* texture, std::span<const Particle> particles,
                      double drawScale)
{
    // A failed device reset can leave the texture or the sprite missing: nothing can be drawn then, and
    // the next successful reset brings both back.
    if (!sprite || !texture)
        return D3D_OK;

    const HRESULT begun = sprite->Begin(0);
    if (FAILED(begun))
        return begun;
    for (const Particle& particle : particles) {
        const HRESULT status = DrawSprite(sprite, texture, particle, drawScale);
        if (FAILED(status)) {
            // Close the batch even so: it restores the device state saved by Begin, and a batch left
            // open would make every later frame's Begin fail.
            sprite->End();
            return status;
        }
    }
    return sprite->End();
}
