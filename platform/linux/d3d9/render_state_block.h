// The values of every render and sampler state a device tracks, with D3D's defaults and the values
// each state accepts.
#pragma once

#include <d3d9.h>

#include <array>

namespace d3d9gl {

class RenderStateBlock {
public:
    // The defaults of a device; D3DRS_ZENABLE is on exactly when the device has a depth buffer.
    explicit RenderStateBlock(bool depthBuffer);

    static bool IsKnown(D3DRENDERSTATETYPE state);
    static bool IsValid(D3DRENDERSTATETYPE state, DWORD value);

    DWORD Get(D3DRENDERSTATETYPE state) const { return m_values[state]; }
    // Returns true when the value changed. The state must be known and the value valid.
    bool Set(D3DRENDERSTATETYPE state, DWORD value);

private:
    std::array<DWORD, 256> m_values{};
};

class SamplerStateBlock {
public:
    SamplerStateBlock();

    static bool IsKnown(D3DSAMPLERSTATETYPE type);
    static bool IsValid(D3DSAMPLERSTATETYPE type, DWORD value);

    DWORD Get(D3DSAMPLERSTATETYPE type) const { return m_values[type]; }
    bool Set(D3DSAMPLERSTATETYPE type, DWORD value);

private:
    std::array<DWORD, 16> m_values{};
};

} // namespace d3d9gl
