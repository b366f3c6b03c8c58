// screen_capture OUT.png: saves the whole X screen ($DISPLAY) as a PNG.
#include "screen_image.h"

#include <X11/Xlib.h>

#include <cstdio>

// Captures the default screen of the X display into memory, then writes it to the path given as
// the only argument. Exits with 2 on wrong usage and 1 on failure.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the X display\n", argv[0]);
        return 1;
    }
    const int screen = DefaultScreen(display);
    const ScreenImage image =
        CaptureScreen(display, 0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
    // The image holds its own pixels, so saving needs no connection.
    XCloseDisplay(display);
    if (!image.SavePng(argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
