/*
 * Fills a D3DCAPS9 with a fixed set of capabilities; the texture size limit is the one value taken
 * from the caller, and it serves for both width and height.
 */
#include "d3d9/device_caps.h"

namespace d3d9gl {

void FillDeviceCaps(D3DCAPS9* caps, int maxTextureSize)
{
    constexpr DWORD allBlends = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCCOLOR |
                                D3DPBLENDCAPS_INVSRCCOLOR | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA |
                                D3DPBLENDCAPS_DESTALPHA | D3DPBLENDCAPS_INVDESTALPHA | D3DPBLENDCAPS_DESTCOLOR |
                                D3DPBLENDCAPS_INVDESTCOLOR | D3DPBLENDCAPS_SRCALPHASAT;
    *caps = D3DCAPS9{};
    // The structure has just been zeroed, so a capability that is not set below reads as absent to
    // the application.
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = 0;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                              D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP |
                              D3DPMISCCAPS_SEPARATEALPHABLEND;
    caps->RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SCISSORTEST;
    caps->SrcBlendCaps = allBlends;
    caps->DestBlendCaps = allBlends;
    caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps->MaxTextureWidth = static_cast<DWORD>(maxTextureSize);
    caps->MaxTextureHeight = static_cast<DWORD>(maxTextureSize);
    caps->MaxPrimitiveCount = 0x00FFFFFFu;
    // In D3D9 a limit above 0xFFFF tells applications that 32-bit indices are accepted, which
    // DrawIndexedPrimitiveUP relies on when it takes D3DFMT_INDEX32.
    caps->MaxVertexIndex = 0x00FFFFFFu;
    // Point sprites are not drawn: points are one pixel.
    caps->MaxPointSize = 1.0f;
}

} // namespace d3d9gl
