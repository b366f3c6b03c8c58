// Counts the frames that reach the screen, seen from outside the program: every present puts its
// picture into a window, which the X server reports as damage to the root window (its ancestor).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <string>

class FrameCounter {
public:
    explicit FrameCounter(const std::string& display);
    ~FrameCounter();
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;

    // Frames shown during the next `seconds`: bursts of damage, those less than 2 ms apart counting
    // as one frame (a present may take more than one request).
    int Count(double seconds);

private:
    Display* m_display = nullptr;
    Damage m_damage = 0;
    int m_eventBase = 0;
};
