// Polls a condition until it holds or a deadline passes: the tests' one way to wait for a process,
// a window or a picture without fixed sleeps.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Checks `condition` every `interval` until it holds (true) or `timeout` has passed (false).
inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
                      std::chrono::milliseconds interval = std::chrono::milliseconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
}

} // namespace testsupport
