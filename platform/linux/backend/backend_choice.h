// Which display system the process draws on, chosen once at start from its environment.
#pragma once

namespace backend {

enum class Kind { Neither, X11, Wayland };

// What the choice looks at; null pointers for unset variables.
struct ChoiceInputs {
    const char* forced = nullptr;         // SPARKDRIFT_BACKEND: "x11" or "wayland" (anything else is ignored)
    const char* display = nullptr;        // DISPLAY
    const char* waylandDisplay = nullptr; // WAYLAND_DISPLAY
    bool waylandSocket = false;           // a wayland-0 socket in XDG_RUNTIME_DIR
};

// X11 when DISPLAY is set (and not empty), else Wayland when WAYLAND_DISPLAY is set or the default
// socket exists, else Neither; SPARKDRIFT_BACKEND names one of the two outright.
Kind ChooseKind(const ChoiceInputs& inputs);

// The choice for this process, made from its environment on first use.
Kind ChosenKind();

inline bool OnWayland() { return ChosenKind() == Kind::Wayland; }

} // namespace backend
