// --record: the saver's animation rendered offscreen, frame by frame at a fixed step, into an
// animated PNG. No window, no display: the same options and seed give the same file.
#pragma once

#include "host/command_line.h"

// Writes request.file; returns the exit code (0, or 10 after a failure told in one line).
int RecordAnimation(const RecordRequest& request);
