// The screen saver's application object: settings record, device resources, world and population.
#pragma once

#include "app/saver_app.h"
#include "settings/saver_settings.h"
#include "sim/particle.h"
#include "sim/saver_pair_pass.h"

#include <d3d9.h>
#include <d3dx9.h>

#include <vector>

class CParticleSaver : public ISaverApp, public CSaverSettings {
public:
    CParticleSaver();
    ~CParticleSaver() override;

    // ISaverApp, in slot order.
    void SetMode(SaverMode mode) override;
    HRESULT OnStart() override;
    void OnStop() override;
    HRESULT OnResetDevice(IDirect3DDevice9* device) override;
    void OnLostDevice() override;
    DWORD GetClearFlags() override;
    D3DCOLOR GetClearColor() override;
    void FrameMove(IDirect3DDevice9* device, double time, float elapsedTime) override;
    void FrameRender(IDirect3DDevice9* device, double time, float elapsedTime) override;
    CSaverSettings* GetSettings() override;
    const char* GetName() override;

    // The particle texture and the sprite batcher on `device` (OnResetDevice passes the framework's).
    // Lets a program without the framework (the recorder) draw with the saver.
    HRESULT CreateDeviceResources(IDirect3DDevice9* device);

    // World and population: the extent for a back buffer of the given size, then the quotas.
    void UpdateWorldExtent(UINT backBufferWidth, UINT backBufferHeight);
    void TopUpParticles();
    // Interactions, motion and wall reflection over the whole population.
    void StepParticles(double dt);

    // The frame's simulation work for a back buffer of width x height pixels; FrameMove passes the
    // framework's current back buffer. Tests drive it directly. Like FrameMove, it throws
    // std::bad_alloc when the population cannot grow (a huge count from a hand-edited settings
    // file), before any particle is appended; nothing here catches it.
    void AdvanceWorld(UINT backBufferWidth, UINT backBufferHeight, float elapsedTime);

    IDirect3DTexture9* m_pTexture = nullptr;
    ID3DXSprite* m_pSprite = nullptr;
    float m_worldWidth = 0.0f;
    float m_worldHeight = 0.0f;
    double m_drawScale = 0.0;
    std::vector<Particle> m_particles;
    CSaverPairPass m_pairPass; // the pair passes' reusable buffers and threads; no state between frames
};
