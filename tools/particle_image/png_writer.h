// Writes a square grey image as an 8-bit RGB PNG (colour type 2, not interlaced).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `grey` holds size * size brightness values, row by row from the top. Returns false (with a message
// on standard error) when the file cannot be written.
bool WriteGreyAsRgbPng(const std::string& path, int size, const std::vector<uint8_t>& grey);
