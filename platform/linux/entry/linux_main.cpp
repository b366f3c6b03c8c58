// The program's main(): calls WinMain with the arguments after the program name joined by single
// blanks (leading blanks removed), the program's module handle and SW_SHOWNORMAL. The process ends
// at once when its display goes away (backend/connection_loss.h).
#include "backend/display_backend.h"

#include <windows.h>

#include <csignal>
#include <string>

namespace {

// Screen-saver hosts end the program with SIGTERM (xsecurelock resets it with SIGUSR1) and expect it
// to die at once. A parent may have left these signals ignored or blocked, which a new program
// inherits; they get their default action back.
void RestoreTerminationSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGTERM, SIGUSR1}) {
        std::signal(signal, SIG_DFL);
        sigaddset(&signals, signal);
    }
    sigprocmask(SIG_UNBLOCK, &signals, nullptr);
}

// Writing to a connection the X server has closed raises SIGPIPE, whose default action would end the
// program before Xlib or the connection watcher can report the loss with the program's own code.
// Ignored, the write fails with EPIPE instead and the loss is reported as such.
void IgnoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace

int main(int argc, char** argv)
{
    RestoreTerminationSignals();
    IgnoreBrokenPipes();
    backend::TheBackend().EndProcessWhenLost();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    commandLine.erase(0, commandLine.find_first_not_of(" \t"));
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
