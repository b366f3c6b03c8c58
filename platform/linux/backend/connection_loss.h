// The end of the process when its display connection goes away, whatever it is doing then.
#pragma once

#include <string>

namespace backend {

// The program's exit code when its display goes away (the server or compositor ends, the connection
// breaks): one of its own, after the framework's failure codes 2 to 10.
constexpr int kDisplayLostExitCode = 11;

// Writes `line` to standard error and ends the process with kDisplayLostExitCode. The first thread to
// get here ends it; any other waits for that, so the line is whole.
[[noreturn]] void EndForLostConnection(const std::string& line);

// A thread waits, without using the processor, until the peer closes the connection `fd`, then ends
// the process with the line `describe` gives. Nothing happens when this process closes `fd` itself.
void WatchConnectionForLoss(int fd, std::string (*describe)());

} // namespace backend
