// Writes read-back pixels as an RGB PNG file (for the dialog's screenshot and for looking at failures).
#pragma once

#include "offscreen_device.h"

#include <string>

bool WritePng(const Pixels& pixels, const std::string& path);
