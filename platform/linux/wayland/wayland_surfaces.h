// Our windows on Wayland: a wl_surface each, given its role when it is first shown (an xdg-toplevel)
// or made full screen (a layer surface on the overlay layer of the first output, black layer surfaces
// on the others; a full-screen xdg-toplevel without a layer shell). Sizes are in buffer pixels.
#pragma once

#include <windows.h>

#include <string>

struct wl_surface;
struct wl_egl_window;

namespace wl {

// A new surface window of that client size; null without a connection.
HWND CreateSurfaceWindow(int width, int height, const std::string& title);
void DestroySurfaceWindow(HWND window);

// The window whose surface (or cover) this is, the cover's owner for covers; null for none.
HWND WindowOfSurface(wl_surface* surface, bool* isCover = nullptr);
// Buffer pixels per surface unit.
int ScaleOf(HWND window);
bool IsShown(HWND window);

void ShowSurfaceWindow(HWND window, bool show);
void SetSurfaceTitle(HWND window, const std::string& title);
// A new client size asked by the program (the compositor may still decide otherwise).
void ResizeSurfaceWindow(HWND window, int width, int height);
bool SurfaceSize(HWND window, int* width, int* height);

void EnterFullScreen(HWND window);
void LeaveFullScreen(HWND window);
// The outputs changed since the window went full screen (or the compositor closed its surface).
bool FullScreenLayoutChanged(HWND window);

// Sends the messages the compositor's last events call for (WM_SIZE after a configure, WM_CLOSE).
void SendSurfaceMessages();

wl_egl_window* EglWindow(HWND window);
// Before a swap: asks the compositor for a frame callback; false while the window shows nothing.
bool PrepareFrame(HWND window);
// After the swap: until the compositor's frame callback, at most a while (a hidden surface gets none).
void WaitForFrame(HWND window);

} // namespace wl
