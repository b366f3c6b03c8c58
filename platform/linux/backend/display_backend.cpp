/*
 * Constructs both backends on the first call and returns the one the environment selects.
 */
#include "backend/display_backend.h"

#include "backend/x11_backend.h"
#include "wayland/wayland_backend.h"

namespace backend {

DisplayBackend& TheBackend()
{
    static X11Backend x11;
    static wl::WaylandBackend wayland;
    if (OnWayland())
        return wayland;
    return x11;
}

} // namespace backend
