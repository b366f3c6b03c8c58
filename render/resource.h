// Identifiers of the program's embedded resources.
#pragma once

// The particle image, a 64 x 64 grey PNG stored as raw data (RT_RCDATA).
#define IDR_PARTICLE 4
