// Writes images as a Windows icon file: 32-bit device-independent bitmaps with alpha, which windres
// turns into an icon group and its icons.
#pragma once

#include "icon_image.h"

#include <string>
#include <vector>

// Sizes of at most 256. Returns false (with a message on standard error) when the file cannot be
// written.
bool WriteIconFile(const std::string& path, const std::vector<IconImage>& images);
