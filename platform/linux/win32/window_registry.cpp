/*
 * Keeps the state of the process's own windows in one map keyed by X window id; lookups by HWND
 * convert to that id first. The map owns each state, so a pointer from FindOurWindow holds until
 * ForgetOurWindow erases the entry.
 */
#include "win32/window_registry.h"

#include "win32/input_ownership.h"
#include "win32/output_covers.h"
#include "win32/scaled_picture.h"
#include "win32/x_display.h"

#include <unordered_map>

namespace win32 {

namespace {

std::unordered_map<::Window, std::unique_ptr<WindowState>>& Windows()
{
    static std::unordered_map<::Window, std::unique_ptr<WindowState>> windows;
    return windows;
}

} // namespace

WindowState* FindOurWindow(::Window window)
{
    const auto found = Windows().find(window);
    return found == Windows().end() ? nullptr : found->second.get();
}

WindowState* FindOurWindow(HWND window) { return FindOurWindow(xwin::XWindowOf(window)); }

WindowState& AddOurWindow(std::unique_ptr<WindowState> state)
{
    // Taken before the move empties `state`; the object itself stays where it is, even when the
    // map rehashes.
    WindowState& added = *state;
    Windows()[state->xid] = std::move(state);
    return added;
}

void ForgetOurWindow(HWND window)
{
    ForgetInputOwnership(window);
    ClearScaledPicture(window);
    UncoverOutputs(window);
    Windows().erase(xwin::XWindowOf(window));
}

std::vector<HWND> OurWindows()
{
    std::vector<HWND> windows;
    for (const auto& entry : Windows())
        windows.push_back(xwin::HwndOf(entry.first));
    return windows;
}

} // namespace win32
