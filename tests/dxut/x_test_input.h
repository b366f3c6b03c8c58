// Real X input for the framework's window, through a connection of the test's own: keyboard
// focus, key presses by XTest, window resizes, finding a top-level window by its title.
#pragma once

#include <windows.h>

#include <X11/Xlib.h>

#include <string>

class XTestInput {
public:
    XTestInput();
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    bool IsOnScreen(HWND window);
    bool IsOnScreenX(::Window window);
    void Focus(HWND window);
    // XK_* key symbols; Down and Up alone for chords (Alt held while another key is pressed).
    void Press(KeySym key);
    void Down(KeySym key);
    void Up(KeySym key);
    void Resize(HWND window, int width, int height);
    // The top-level window with that title (searched through the whole tree), or 0.
    ::Window FindByTitle(const std::string& title);
    void FocusX(::Window window);

private:
    Display* m_pDisplay;
};
