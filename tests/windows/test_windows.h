// Waiting while this thread's windows keep answering, and finding the saver's windows.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace scrtest {

using namespace std::chrono_literals;

// Generous limits: a loaded two-core machine starts Wine's Direct3D slowly.
constexpr std::chrono::milliseconds kStartTimeout = 90s; // the saver's window appears
constexpr std::chrono::milliseconds kEndTimeout = 30s;   // the saver's process ends
constexpr std::chrono::milliseconds kChangeTimeout = 20s; // the screen or a window changes

// Pumps this thread's messages until `done` holds or `timeout` passes; whether it held. The saver
// sends messages to our windows (EnableWindow on its parent): they must be answered while we wait.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
void PumpFor(std::chrono::milliseconds duration);

// The visible top-level window with that title, or null.
HWND FindVisibleWindow(const char* title);

// A visible top-level window of our own, with a visible child window in its client area.
class CParentWindow {
public:
    CParentWindow(const char* title, RECT childRect);
    ~CParentWindow();
    CParentWindow(const CParentWindow&) = delete;
    CParentWindow& operator=(const CParentWindow&) = delete;

    HWND Window() const { return m_window; }
    HWND Child() const { return m_child; }
    void DestroyChild();

private:
    HWND m_window = nullptr;
    HWND m_child = nullptr;
};

} // namespace scrtest
