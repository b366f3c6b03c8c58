// A program with WinMain only: prints the command line it was given and returns its length.
#include <windows.h>

#include <cstdio>
#include <cstring>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand)
{
    printf("[%s] %d %d\n", commandLine, instance != nullptr, showCommand);
    return static_cast<int>(strlen(commandLine));
}
