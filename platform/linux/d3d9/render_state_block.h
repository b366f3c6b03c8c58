// The values of every render and sampler state a device tracks, with D3D's defaults and the values
// each state accepts.
#pragma once

#include <d3d9.h>

#include <array>
#include <cstddef>

namespace d3d9gl {

// The values of one kind of state (render states or sampler states), starting at their defaults.
// Instantiated for the two kinds in render_state_block.cpp, where their rules are.
template <typename State, size_t kCount>
class StateBlock {
public:
    StateBlock();

    static bool IsKnown(State state);
    static bool IsValid(State state, DWORD value);

    DWORD Get(State state) const { return m_values[state]; }
    // Returns true when the value changed. The state must be known and the value valid.
    bool Set(State state, DWORD value);

private:
    std::array<DWORD, kCount> m_values{};
};

class RenderStateBlock : public StateBlock<D3DRENDERSTATETYPE, 256> {
public:
    // The defaults of a device; D3DRS_ZENABLE is on exactly when the device has a depth buffer.
    explicit RenderStateBlock(bool depthBuffer);
};

using SamplerStateBlock = StateBlock<D3DSAMPLERSTATETYPE, 16>;

// The states of texture stage 0; the other stages keep their defaults (disabled).
using TextureStageStateBlock = StateBlock<D3DTEXTURESTAGESTATETYPE, 8>;

// The default of a state of stage `stage` (0 to 7).
DWORD DefaultTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type);

} // namespace d3d9gl
