// The event log a scenario's child process writes for the test to read.
#pragma once

#include <string>

// Writes one line to standard output at once (unbuffered, so a crash keeps what came before).
void Record(const std::string& line);
