// How many processors the parallel pair pass may use: the system's to say (the process's affinity),
// so each system supplies it from its own folder, platform/<system>/sim/usable_processors.cpp,
// built into this library.
#pragma once

// The processors this process may run on, at least 1.
unsigned UsableProcessorCount();
