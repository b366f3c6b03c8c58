// The sprite pass: every particle as the particle image, scaled to the draw scale, centred on the
// particle and tinted by its kind, in one batch.
#include "app/particle_saver.h"
#include "app/status_exception.h"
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

} // namespace

void CParticleSaver::DrawParticles()
{
    // A failed device reset can leave the texture or the sprite missing: nothing can be drawn then, and
    // the next successful reset brings both back.
    if (!m_pSprite || !m_pTexture)
        return;

    ThrowIfFailed(m_pSprite->Begin(0));
    try {
        for (const Particle& particle : m_particles) {
            const D3DXMATRIX transform = SpriteTransform(particle, m_drawScale);
            ThrowIfFailed(m_pSprite->SetTransform(&transform));
            ThrowIfFailed(m_pSprite->Draw(m_pTexture, &kWholeImage, nullptr, nullptr, KindColour(particle.kind)));
        }
    } catch (const StatusException&) {
        // Close the batch even so: it restores the device state saved by Begin, and a batch left open
        // would make every later frame's Begin fail.
        m_pSprite->End();
        throw;
    }
    ThrowIfFailed(m_pSprite->End());
}
