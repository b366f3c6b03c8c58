// Keeps the Wine session's desktop up for as long as the session lasts (tests/windows/wine_session
// starts it once, with its output on a file of the session's own, and Wine's server ends it).
//
// Wine starts explorer.exe /desktop for the first program that needs the desktop and ends it about a
// second after the last such program has gone, so between test programs the desktop came and went.
// The explorer.exe a program started kept that program's standard handles open as long as it ran: a
// test's output file could not be deleted, and ctest waited for a test's output pipe to close until
// explorer ended. On Windows the desktop is always there.
#include <windows.h>

#include <cstdio>

int main()
{
    if (!GetDesktopWindow())
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
