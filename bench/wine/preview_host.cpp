// A settings app's preview pane for the .scr under Wine: a 152 x 112 child window with the program
// started in it by /p, for the given time; then the program is ended. (Wine reports no processor
// time of other processes, so the caller measures the program from outside, as its frames.)
//   preview_host.exe SCR SECONDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Answers this thread's messages for `seconds`.
void Pump(double seconds)
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds * 1000.0);
    for (DWORD now = GetTickCount(); static_cast<LONG>(end - now) > 0; now = GetTickCount()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: preview_host SCR SECONDS\n");
        return 2;
    }
    HWND parent = CreateWindowExA(0, "STATIC", "Preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND pane = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 20, 20, 152, 112, parent, nullptr, nullptr,
                                nullptr);
    std::string command = std::string("\"") + argv[1] + "\" /p " + std::to_string(reinterpret_cast<UINT_PTR>(pane));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!parent || !pane ||
        !CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "preview_host: cannot start %s\n", command.c_str());
        return 1;
    }
    Pump(std::atof(argv[2]));
    const bool running = WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
    TerminateProcess(process.hProcess, 0);
    DestroyWindow(parent);
    return running ? 0 : 1;
}
