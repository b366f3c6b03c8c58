// Waits, from outside the program, for the first frame with particles on the screen: after each
// damage to the root window the screen is read back until a pixel has colour (not black, white or
// grey).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <optional>
#include <string>

class LitFrameWatch {
public:
    explicit LitFrameWatch(const std::string& display); // watching from now on
    ~LitFrameWatch();
    LitFrameWatch(const LitFrameWatch&) = delete;
    LitFrameWatch& operator=(const LitFrameWatch&) = delete;

    // When the first lit frame appeared, or nullopt when none did before `deadline`.
    std::optional<std::chrono::steady_clock::time_point> WaitUntil(std::chrono::steady_clock::time_point deadline);

private:
    bool ScreenLit() const;

    Display* m_display = nullptr;
    Damage m_damage = 0;
    int m_eventBase = 0;
};
