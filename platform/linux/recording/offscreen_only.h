// For a program that only renders offscreen (a recording): it never connects to an X server, so the
// Direct3D layer draws on Mesa's surfaceless platform, the same pixels whatever display is around.
#pragma once

// Call before anything asks for the display.
void UseNoDisplay();
