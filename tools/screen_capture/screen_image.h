// Pixels read off an X screen or out of a PNG file, and their PNG file.
#pragma once


#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display; // as Xlib declares it

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, rows top to bottom

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Pixels whose brightest channel exceeds `threshold` inside [x0,x1) x [y0,y1).
    int CountLit(int x0, int y0, int x1, int y1, int threshold = 40) const;
    bool SavePng(const std::string& path) const;
};

// Reads a PNG file (8-bit RGB or RGBA) as 0xRRGGBB pixels; an empty image when it cannot.
ScreenImage ReadPngImage(const std::string& path);

// The root window's pixels in the rectangle (x, y, width, height).
ScreenImage CaptureScreen(Display* display, int x, int y, int width, int height);
