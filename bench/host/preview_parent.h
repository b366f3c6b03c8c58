// The window a settings app gives a preview: a mapped top-level window of the given size on its own
// connection to the display, destroyed with the object.
#pragma once

#include <X11/Xlib.h>

#include <string>

class PreviewParent {
public:
    PreviewParent(const std::string& display, int width, int height);
    ~PreviewParent();
    PreviewParent(const PreviewParent&) = delete;
    PreviewParent& operator=(const PreviewParent&) = delete;

    ::Window Id() const { return m_window; }

private:
    Display* m_display = nullptr;
    ::Window m_window = 0;
};
