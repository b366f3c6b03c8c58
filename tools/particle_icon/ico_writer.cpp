#include "ico_writer.h"

#include <cstdio>
#include <fstream>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Bytes of a row of the 1-bit transparency mask, padded to whole 32-bit words.
uint32_t MaskRowBytes(int size) { return uint32_t((size + 31) / 32 * 4); }

// BITMAPINFOHEADER (its height counts the colour rows and the mask's), the colour rows from the
// bottom, then the mask rows from the bottom: set where the pixel is fully transparent.
std::vector<uint8_t> Bitmap(const IconImage& image)
{
    const int size = image.size;
    const uint32_t maskBytes = MaskRowBytes(size) * size;
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, size);
    Put32(out, size * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0); // no compression
    Put32(out, uint32_t(size) * size * 4 + maskBytes);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0); // resolution, palette
    for (int y = size - 1; y >= 0; --y)
        out.insert(out.end(), image.bgra.begin() + size_t(y) * size * 4, image.bgra.begin() + size_t(y + 1) * size * 4);
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(MaskRowBytes(size));
        for (int x = 0; x < size; ++x)
            if (image.bgra[(size_t(y) * size + x) * 4 + 3] == 0)
                row[x / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace

bool WriteIconFile(const std::string& path, const std::vector<IconImage>& images)
{
    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1); // an icon
    Put16(file, uint32_t(images.size()));
    std::vector<std::vector<uint8_t>> bitmaps;
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (const IconImage& image : images) {
        bitmaps.push_back(Bitmap(image));
        file.push_back(uint8_t(image.size)); // 256 is written 0
        file.push_back(uint8_t(image.size));
        file.push_back(0); // no palette
        file.push_back(0);
        Put16(file, 1);  // planes
        Put16(file, 32); // bits per pixel
        Put32(file, uint32_t(bitmaps.back().size()));
        Put32(file, offset);
        offset += uint32_t(bitmaps.back().size());
    }
    for (const std::vector<uint8_t>& bitmap : bitmaps)
        file.insert(file.end(), bitmap.begin(), bitmap.end());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "particle_icon: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
