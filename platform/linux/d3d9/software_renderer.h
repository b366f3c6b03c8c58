// Whether the current context's driver draws with the processor (Mesa's llvmpipe or softpipe). Its
// swaps copy every pixel of the frame to the window, so reading back only what changed and sending
// that through shared memory costs less; a graphics card's swaps cost next to nothing and its read
// backs stall it, so there the device swaps.
#pragma once

namespace d3d9gl {

bool RendersInSoftware();

} // namespace d3d9gl
