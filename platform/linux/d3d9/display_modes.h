// Display modes of adapter 0: the modes of the primary output (XRandR, or wl_output).
#pragma once

#include <d3d9.h>

#include <vector>

namespace d3d9gl {

// Distinct (width, height, refresh) triples of the primary output, sorted by width, height and
// refresh rate, with Format D3DFMT_UNKNOWN; empty without a display.
std::vector<D3DDISPLAYMODE> PrimaryOutputModes();

// The primary output's current mode (format D3DFMT_X8R8G8B8); false without a display.
bool CurrentPrimaryOutputMode(D3DDISPLAYMODE* mode);

// The exact refresh rate of the primary output's current mode in Hz (its dot clock over its total
// pixels); 0 when it is not known (no display, no active mode, or a mode without timings).
double PrimaryOutputRefreshRate();

// The formats every listed mode is offered in.
bool IsDisplayFormat(D3DFORMAT format);

} // namespace d3d9gl
