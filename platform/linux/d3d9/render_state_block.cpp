/*
 * Holds one table of rules per kind of state and implements the StateBlock template on top of
 * them. The type of the state selects the table through the RulesOf overloads; the constructor
 * takes the defaults from it, while IsKnown and IsValid look a single state up. Set and Get index
 * the value array directly without consulting the rules, so callers check with IsValid before they
 * call Set.
 */
#include "d3d9/render_state_block.h"

#include <span>

namespace d3d9gl {

namespace {

// One state with its default and the inclusive range it accepts. A single range is enough only
// while the accepted values are contiguous.
template <typename State>
struct StateRule {
    State state;
    DWORD defaultValue;
    DWORD lowest;
    DWORD highest;
};

constexpr DWORD kAllColorChannels = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN |
                                    D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA;

// D3DRS_ZENABLE's default is replaced per device.
constexpr StateRule<D3DRENDERSTATETYPE> kRenderStates[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE, D3DZB_FALSE, D3DZB_USEW},
    {D3DRS_FILLMODE, D3DFILL_SOLID, D3DFILL_POINT, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD, D3DSHADE_FLAT, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, TRUE, FALSE, TRUE},
    {D3DRS_ALPHATESTENABLE, FALSE, FALSE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLEND_SRCALPHASAT},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLEND_SRCALPHASAT},
    {D3DRS_CULLMODE, D3DCULL_CCW, D3DCULL_NONE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL, D3DCMP_NEVER, D3DCMP_ALWAYS},
    {D3DRS_ALPHAREF, 0, 0, 255},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS, D3DCMP_NEVER, D3DCMP_ALWAYS},
    {D3DRS_ALPHABLENDENABLE, FALSE, FALSE, TRUE},
    {D3DRS_FOGENABLE, FALSE, FALSE, TRUE},
    {D3DRS_STENCILENABLE, FALSE, FALSE, TRUE},
    {D3DRS_LIGHTING, TRUE, FALSE, TRUE},
    {D3DRS_POINTSPRITEENABLE, FALSE, FALSE, TRUE},
    {D3DRS_POINTSCALEENABLE, FALSE, FALSE, TRUE},
    {D3DRS_COLORWRITEENABLE, kAllColorChannels, 0, kAllColorChannels},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD, D3DBLENDOP_ADD, D3DBLENDOP_MAX},
    {D3DRS_SCISSORTESTENABLE, FALSE, FALSE, TRUE},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE, FALSE, TRUE},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLEND_SRCALPHASAT},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLEND_SRCALPHASAT},
};

// The address range from WRAP to CLAMP also takes in MIRROR, which lies between them.
constexpr StateRule<D3DSAMPLERSTATETYPE> kSamplerStates[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT, D3DTEXF_NONE, D3DTEXF_LINEAR},
    {D3DSAMP_MINFILTER, D3DTEXF_POINT, D3DTEXF_NONE, D3DTEXF_LINEAR},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE, D3DTEXF_NONE, D3DTEXF_LINEAR},
};

// The operations run from DISABLE (1) to MODULATE (4), and the fragment shader's Combine has a
// case for 2, 3 and 4 and falls back to the diffuse colour. A wider range here needs new cases
// there.
constexpr StateRule<D3DTEXTURESTAGESTATETYPE> kStageZeroStates[] = {
    {D3DTSS_COLOROP, D3DTOP_MODULATE, D3DTOP_DISABLE, D3DTOP_MODULATE},
    {D3DTSS_COLORARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TEXTURE},
    {D3DTSS_COLORARG2, D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTA_TEXTURE},
    {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1, D3DTOP_DISABLE, D3DTOP_MODULATE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TEXTURE},
    {D3DTSS_ALPHAARG2, D3DTA_CURRENT, D3DTA_DIFFUSE, D3DTA_TEXTURE},
};

// The argument serves only to pick the overload; its value is ignored, which is why callers pass
// State{}.
std::span<const StateRule<D3DRENDERSTATETYPE>> RulesOf(D3DRENDERSTATETYPE) { return kRenderStates; }

std::span<const StateRule<D3DTEXTURESTAGESTATETYPE>> RulesOf(D3DTEXTURESTAGESTATETYPE) { return kStageZeroStates; }

std::span<const StateRule<D3DSAMPLERSTATETYPE>> RulesOf(D3DSAMPLERSTATETYPE) { return kSamplerStates; }

template <typename State>
const StateRule<State>* FindRule(State state)
{
    // A linear search through a short table. The result points into a constant table and stays
    // valid for the whole run.
    for (const StateRule<State>& rule : RulesOf(State{}))
        if (rule.state == state)
            return &rule;
    return nullptr;
}

} // namespace

template <typename State, size_t kCount>
StateBlock<State, kCount>::StateBlock()
{
    // States without a rule keep the 0 that m_values starts with.
    for (const StateRule<State>& rule : RulesOf(State{}))
        m_values[rule.state] = rule.defaultValue;
}

template <typename State, size_t kCount>
bool StateBlock<State, kCount>::IsKnown(State state)
{
    return FindRule(state) != nullptr;
}

template <typename State, size_t kCount>
bool StateBlock<State, kCount>::IsValid(State state, DWORD value)
{
    const StateRule<State>* rule = FindRule(state);
    // An unknown state is invalid whatever its value. D3DRS_ALPHAREF, for example, takes 255 and
    // refuses 256.
    return rule && value >= rule->lowest && value <= rule->highest;
}

template <typename State, size_t kCount>
bool StateBlock<State, kCount>::Set(State state, DWORD value)
{
    // Compared before the store, so that setting a state to the value it already has reports no
    // change.
    const bool changed = m_values[state] != value;
    m_values[state] = value;
    return changed;
}

// The member definitions are visible only in this source file, so each kind in use must be
// instantiated here, after them. The count must exceed the highest state number in its table,
// since that number is the array index.
template class StateBlock<D3DRENDERSTATETYPE, 256>;
template class StateBlock<D3DSAMPLERSTATETYPE, 16>;
template class StateBlock<D3DTEXTURESTAGESTATETYPE, 8>;

DWORD DefaultTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type)
{
    // Stages above 0 differ in their operations alone: D3DTSS_COLOROP is MODULATE at stage 0 and
    // DISABLE at stage 1, while the arguments have the same defaults everywhere.
    const bool operation = type == D3DTSS_COLOROP || type == D3DTSS_ALPHAOP;
    if (stage > 0 && operation)
        return D3DTOP_DISABLE;
    return TextureStageStateBlock().Get(type);
}

RenderStateBlock::RenderStateBlock(bool depthBuffer)
{
    // The base constructor has already stored the table's D3DZB_FALSE; this replaces it.
    Set(D3DRS_ZENABLE, depthBuffer ? D3DZB_TRUE : D3DZB_FALSE);
}

} // namespace d3d9gl
