/*
 * Creates a black window on its own X connection and holds both until destruction.
 */
#include "preview_parent.h"

#include <stdexcept>

PreviewParent::PreviewParent(const std::string& display, int width, int height)
    : m_display(XOpenDisplay(display.c_str()))
{
    if (!m_display)
        throw std::runtime_error("cannot open the display " + display);
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, 0, BlackPixel(m_display, DefaultScreen(m_display)));
    XMapWindow(m_display, m_window);
    // Waits until the server has handled the requests, so that a program on another connection can
    // use the window's id.
    XSync(m_display, False);
}

PreviewParent::~PreviewParent()
{
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
}
