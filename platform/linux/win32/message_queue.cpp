#include "win32/message_queue.h"

#include "backend/display_backend.h"
#include "win32/keyboard_input.h"
#include "win32/window_registry.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <deque>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace win32 {

namespace {

std::deque<MSG> g_posted;
std::deque<MSG> g_input;
bool g_quitPending = false;
int g_quitCode = 0;
POINT g_pointer{0, 0};

// Becomes readable when a message is posted, so that a wait polling it with the X connection ends.
int WakeFd()
{
    // Non-blocking, so reading a zero counter returns at once. If eventfd fails, the descriptor is
    // -1, which poll ignores.
    static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return fd;
}

void SignalPosted()
{
    const uint64_t one = 1;
    if (WakeFd() >= 0)
        [[maybe_unused]] const ssize_t written = write(WakeFd(), &one, sizeof one);
}

void DrainWake()
{
    // An eventfd adds up its writes, so one read clears the signals of any number of posts.
    uint64_t count = 0;
    if (WakeFd() >= 0)
        [[maybe_unused]] const ssize_t got = read(WakeFd(), &count, sizeof count);
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{window, message, wParam, lParam, GetTickCount(), g_pointer};
}

// The climb ends at the first window that is not a child, so a top-level window does not count as
// a descendant of its parent. A window is not its own descendant either.
bool IsDescendantOf(HWND window, HWND ancestor)
{
    for (const WindowState* state = FindOurWindow(window); state && state->isChild;
         state = FindOurWindow(state->parent)) {
        if (state->parent == ancestor)
            return true;
    }
    return false;
}

// Filters as PeekMessageA takes them: a null window takes every message, (HWND)-1 only thread messages;
// a range of 0..0 takes every message.
bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax)
{
    if ((filterMin || filterMax) && (message.message < filterMin || message.message > filterMax))
        return false;
    if (!window)
        return true;
    // Tested before the comparison below, as this value is a marker and not a window.
    if (window == reinterpret_cast<HWND>(-1))
        return message.hwnd == nullptr;
    return message.hwnd == window || IsDescendantOf(message.hwnd, window);
}

// Messages of windows destroyed since they were queued are dropped, as Windows does.
bool TakeFrom(std::deque<MSG>& queue, LPMSG out, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    // erase returns the next element, so the iterator is advanced only when nothing was erased.
    // Stale messages go even when the caller only peeks or the filter would not match them.
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->hwnd && !FindOurWindow(it->hwnd)) {
            it = queue.erase(it);
            continue;
        }
        if (Matches(*it, window, filterMin, filterMax)) {
            *out = *it;
            if (remove)
                queue.erase(it);
            return true;
        }
        ++it;
    }
    return false;
}

bool TakeQuit(LPMSG out, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    if (!g_quitPending)
        return false;
    // Built at retrieval, so its time and pointer position are those of this call and not of
    // PostQuitMessage. Having no window, it passes the (HWND)-1 filter.
    const MSG quit = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0);
    if (!Matches(quit, window, filterMin, filterMax))
        return false;
    *out = quit;
    if (remove)
        g_quitPending = false;
    return true;
}

// WM_PAINT for a window that needs painting; retrieving it with PM_REMOVE counts as painted.
bool TakePaint(LPMSG out, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    for (HWND each : OurWindows()) {
        WindowState* state = FindOurWindow(each);
        // needsPaint is a single flag, so several requests to paint before the retrieval give one
        // WM_PAINT.
        if (!state->needsPaint)
            continue;
        const MSG paint = MakeMessage(each, WM_PAINT, 0, 0);
        if (!Matches(paint, window, filterMin, filterMax))
            continue;
        *out = paint;
        if (remove)
            state->needsPaint = false;
        return true;
    }
    return false;
}

bool AnyPaintPending()
{
    for (HWND each : OurWindows())
        if (FindOurWindow(each)->needsPaint)
            return true;
    return false;
}

bool QueueHolds(DWORD wakeMask)
{
    if ((wakeMask & (QS_POSTMESSAGE | QS_SENDMESSAGE)) && (!g_posted.empty() || g_quitPending))
        return true;
    if ((wakeMask & (QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON)) && !g_input.empty())
        return true;
    if ((wakeMask & QS_PAINT) && AnyPaintPending())
        return true;
    return backend::TheBackend().EventsWaiting();
}

int64_t NowNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_input.push_back(MakeMessage(window, message, wParam, lParam));
}

void NotePointerPosition(POINT position) { g_pointer = position; }

// The deadline is kept to the nanosecond: in whole milliseconds, a wake-up that found nothing for
// the mask (an X reply, a drained wake) could end a 1 ms wait after a fraction of it.
bool WaitForQueueInput(DWORD milliseconds, DWORD wakeMask)
{
    constexpr int64_t kNanosecondsPerSecond = 1000000000;
    const int64_t deadline = NowNanoseconds() + int64_t{milliseconds} * 1000000;
    const int displayFd = backend::TheBackend().EventFd();
    for (;;) {
        if (QueueHolds(wakeMask))
            return true;
        timespec timeout{};
        const timespec* limit = nullptr;
        if (milliseconds != INFINITE) {
            const int64_t remaining = deadline - NowNanoseconds();
            if (remaining <= 0)
                return false;
            timeout = {static_cast<time_t>(remaining / kNanosecondsPerSecond),
                       static_cast<long>(remaining % kNanosecondsPerSecond)};
            limit = &timeout;
        }
        pollfd fds[2] = {{WakeFd(), POLLIN, 0}, {displayFd, POLLIN, 0}};
        if (ppoll(fds, 2, limit, nullptr) < 0 && errno != EINTR)
            return false;
        if (fds[0].revents & POLLIN)
            DrainWake();
    }
}

} // namespace win32

using namespace win32;

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    backend::TheBackend().TranslatePendingEvents();
    const bool remove = (removeFlags & PM_REMOVE) != 0;
    return TakeFrom(g_posted, msg, window, filterMin, filterMax, remove) ||
           TakeFrom(g_input, msg, window, filterMin, filterMax, remove) ||
           TakeQuit(msg, window, filterMin, filterMax, remove) || TakePaint(msg, window, filterMin, filterMax, remove);
}

// Posts WM_CHAR (WM_SYSCHAR) for the characters of a key-down; TRUE for every key message.
BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    const UINT message = msg->message;
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN)
        return message == WM_KEYUP || message == WM_SYSKEYUP;
    const UINT charMessage = message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Each byte gets its own message. Going through unsigned char keeps 0xE9 as 0xE9 in wParam,
    // where a signed char would be extended to a huge value.
    for (unsigned char c : TakeKeyDownText(*msg))
        PostMessageA(msg->hwnd, charMessage, c, msg->lParam);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    // Thread messages have no window and so no procedure to call.
    if (!msg || !msg->hwnd)
        return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// There are no accelerator tables: nothing is ever translated.
int TranslateAcceleratorA(HWND, HACCEL, LPMSG) { return 0; }

// To one of our windows, or with a null window to the thread.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window && !FindOurWindow(window)) {
        // Tells a window that exists but belongs to another program from a handle that names none.
        SetLastError(IsWindow(window) ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    g_posted.push_back(MakeMessage(window, message, wParam, lParam));
    SignalPosted();
    return TRUE;
}

// Calls the window's procedure directly (every window is on this thread).
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowState* state = FindOurWindow(window);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Fetched before the call, since the procedure may destroy the window; `state` is not used
    // afterwards.
    const WNDPROC procedure = state->procedure;
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

// WM_QUIT comes after the messages already posted and the input already queued.
void PostQuitMessage(int exitCode)
{
    // A flag and not a queued message, which lets TakeQuit rank it behind both queues. Calling
    // again before it is retrieved replaces the exit code.
    g_quitPending = true;
    g_quitCode = exitCode;
    SignalPosted();
}
