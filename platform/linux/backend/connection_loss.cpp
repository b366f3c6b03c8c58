/*
 * A detached thread sleeps in poll() until the peer hangs up, then has the process end with one
 * line.
 */
#include "backend/connection_loss.h"

#include <atomic>
#include <cerrno>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace backend {

void EndForLostConnection(const std::string& line)
{
    static std::atomic<bool> ending{false};
    if (ending.exchange(true)) {
        for (;;)
            pause();
    }
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    // Unlike exit(), this runs no exit handlers or static destructors, which could hang while
    // other threads still run.
    _exit(kDisplayLostExitCode);
}

void WatchConnectionForLoss(int fd, std::string (*describe)())
{
    std::thread([fd, describe] {
        // POLLIN is left out so that arriving events don't wake the thread.
        pollfd connection{fd, POLLRDHUP, 0};
        for (;;) {
            const int ready = poll(&connection, 1, -1);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || (connection.revents & POLLNVAL))
                return; // closed by this process: nothing is lost
            if (connection.revents & (POLLRDHUP | POLLHUP | POLLERR))
                EndForLostConnection(describe());
        }
    }).detach();
}

} // namespace backend
