// Writes read-back pixels as an RGB PNG file (for the dialog's screenshot and for looking at failures).
#pragma once

#include "bgra_pixels.h"

#include <string>

bool WritePng(const testsupport::BgraPixels& pixels, const std::string& path);
