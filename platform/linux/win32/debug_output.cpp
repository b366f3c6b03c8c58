// Debugger output: the text, unchanged, on standard error (which is unbuffered).
#include <windows.h>

#include <cstdio>
#include <cstring>

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    fwrite(text, 1, strlen(text), stderr);
    fflush(stderr);
}
