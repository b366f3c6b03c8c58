// The device settings the framework offers for a device request. Internal to the framework.
#pragma once

#include "DXUT.h"

namespace dxut {

struct DeviceRequest {
    UINT adapterOrdinal = 0;
    bool windowed = true;
    UINT width = 0;  // 0: the client width (windowed) or the desktop's width (full screen)
    UINT height = 0; // likewise
    HWND deviceWindow = nullptr;
    SIZE clientSize{};             // of the device window
    D3DDISPLAYMODE desktopMode{};  // the adapter's current mode
};

// Fills settings for the request. Full screen needs a mode the adapter lists at the requested size in
// the desktop's format; otherwise DXUTERR_NOCOMPATIBLEDEVICES.
HRESULT BuildDeviceSettings(const DeviceRequest& request, const CD3DEnumAdapterInfo& adapter,
                            DXUTDeviceSettings* settings);

} // namespace dxut
