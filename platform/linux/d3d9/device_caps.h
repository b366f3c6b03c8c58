// The capabilities of adapter 0's HAL device.
#pragma once

#include <d3d9.h>

namespace d3d9gl {

void FillDeviceCaps(D3DCAPS9* caps, int maxTextureSize);

} // namespace d3d9gl
