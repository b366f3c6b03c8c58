// Tick counter, performance counter, sleeping and the message-aware wait.
#include "win32/message_queue.h"

#include <cerrno>
#include <ctime>

namespace {

int64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

// The cast wraps to 0 after 2^32 milliseconds, about 49.7 days; unsigned subtraction of two ticks
// still gives the right span across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(MonotonicNanoseconds() / 1000000); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = MonotonicNanoseconds();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    // Must match the nanosecond unit that QueryPerformanceCounter stores.
    frequency->QuadPart = 1000000000;
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    // A signal ends nanosleep early and leaves the unslept time in `remaining`, so the loop sleeps
    // only the rest.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE*, DWORD milliseconds, DWORD wakeMask, DWORD)
{
    // Waiting on handles is not supported; only queue input or the timeout ends the wait.
    if (count != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return WAIT_FAILED;
    }
    return win32::WaitForQueueInput(milliseconds, wakeMask) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}
