// What the program does for a user at a terminal on Linux, without opening any display: the usage,
// the version, a recording of the animation.
#pragma once

#include "host/command_line.h"

// Carries out request.terminal (not None); returns the exit code.
int RunTerminalAction(const RunRequest& request);
