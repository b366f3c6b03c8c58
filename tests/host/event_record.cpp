/*
 * Sends a line straight to the descriptor, resuming after partial writes.
 */
#include "event_record.h"

#include <unistd.h>

void Record(const std::string& line)
{
    const std::string text = line + "\n";
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + written, text.size() - written);
        // On an error the unwritten rest is dropped silently.
        if (n <= 0)
            return;
        written += static_cast<size_t>(n);
    }
}
