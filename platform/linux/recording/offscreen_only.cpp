#include "offscreen_only.h"

#include <cstdlib>

// The X connection is opened from $DISPLAY on first use; without the variable there is none.
void UseNoDisplay()
{
    unsetenv("DISPLAY");
}
