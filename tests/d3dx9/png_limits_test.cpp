// The image-decoding hook's limits: what a PNG's header declares is weighed against its size before
// any texel is reserved, on both systems (libpng on Linux, WIC on Windows).
#include "png_encoder.h"
#include "png_image_decoder.h"
#include "png_image_limits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// 68 bytes: a header declaring 16384 x 16384 RGBA and the start of its image data.
Bytes HugeDeclaredPng()
{
    Bytes png = PngStart(16384, 16384, kPngRgba, 8);
    AppendPngChunk(&png, "IDAT", {0x78, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    AppendPngChunk(&png, "IEND", {});
    return png;
}

// A text chunk whose length field claims 2 GiB, though the file ends after a few of its bytes.
Bytes HugeChunkPng()
{
    Bytes png = PngStart(1, 1, kPngRgb, 8);
    AppendPngChunk(&png, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'}, 0x7FFFFFFFu);
    return png;
}

// A black RGB picture of `width` x `height`.
Bytes BlackRgbPng(int width, int height)
{
    return EncodePng(PngPicture{width, height, kPngRgb, 8, Bytes(size_t(width) * size_t(height) * 3, 0), {}, {}});
}

bool Decode(const Bytes& png, d3dx::BgraImage* image)
{
    d3dx::PngImageProperties properties;
    return d3dx::DecodePng(png.data(), png.size(), image, &properties);
}

// Bytes of memory the process holds now, and the most it has held.
struct MemoryUse {
    uint64_t current;
    uint64_t peak;
};

MemoryUse ProcessMemory()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return {counters.WorkingSetSize, counters.PeakWorkingSetSize};
#else
    uint64_t pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {resident * uint64_t(sysconf(_SC_PAGESIZE)), uint64_t(usage.ru_maxrss) * 1024};
#endif
}

// Decoding `png` fails without taking anywhere near the hundreds of megabytes it declares.
void ExpectRefusedWithoutReserving(const Bytes& png)
{
    const MemoryUse before = ProcessMemory();
    d3dx::BgraImage image;
    EXPECT_FALSE(Decode(png, &image));
    EXPECT_TRUE(image.texels.empty());
    EXPECT_LT(ProcessMemory().peak, before.current + (uint64_t(512) << 20))
        << "the decoder took memory for what the file cannot hold";
}

TEST(PngLimits, ASmallFileDeclaringAHugeImageIsRefusedBeforeItsTexelsAreReserved)
{
    const Bytes png = HugeDeclaredPng();
    ASSERT_EQ(png.size(), 68u);
    ExpectRefusedWithoutReserving(png); // its texels would take 1 GiB
}

TEST(PngLimits, AChunkLongerThanTheFileIsRefusedBeforeItsDataIsReserved)
{
    Bytes png = HugeChunkPng();
    ExpectRefusedWithoutReserving(png); // 2 GiB for the text
    png.resize(png.size() - 4 - 9); // the file ends after the chunk's length and type
    ExpectRefusedWithoutReserving(png);
}

TEST(PngLimits, ImagesUpToTheLimitsDecode)
{
    d3dx::BgraImage image;
    ASSERT_TRUE(Decode(BlackRgbPng(1, 1), &image));
    EXPECT_EQ(image.width, 1u);
    ASSERT_TRUE(Decode(BlackRgbPng(16384, 1), &image)) << "the widest image";
    EXPECT_EQ(image.width, 16384u);
    EXPECT_EQ(image.texels.size(), 16384u * 4);
    EXPECT_EQ(image.texels[3], 255) << "opaque";
    EXPECT_FALSE(Decode(BlackRgbPng(16385, 1), &image)) << "wider than any texture";
}

struct PlausibleCase {
    const char* name;
    uint32_t width, height;
    unsigned bitsPerPixel;
    size_t fileSize;
    bool plausible;
};

class PngSizePlausibility : public testing::TestWithParam<PlausibleCase> {};

TEST_P(PngSizePlausibility, WeighsTheDeclaredSizeAgainstTheFile)
{
    const PlausibleCase& c = GetParam();
    EXPECT_EQ(d3dx::PngSizeIsPlausible(c.width, c.height, c.bitsPerPixel, c.fileSize), c.plausible);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PngSizePlausibility,
    testing::Values(PlausibleCase{"TheParticleImage", 64, 64, 24, 3538, true},
                    PlausibleCase{"NoWidth", 0, 64, 24, 3538, false},
                    PlausibleCase{"NoHeight", 64, 0, 24, 3538, false},
                    PlausibleCase{"WiderThanAnyTexture", 16385, 1, 8, 1 << 20, false},
                    PlausibleCase{"LargestSquare", 8192, 8192, 32, 300000, true},
                    PlausibleCase{"MoreTexelsThanTheCap", 16384, 8193, 8, 1 << 30, false},
                    // 256 MiB of RGBA needs at least 256 MiB / 1032 of deflate data.
                    PlausibleCase{"JustEnoughData", 8192, 8192, 32, 260112, true},
                    PlausibleCase{"TooLittleData", 8192, 8192, 32, 260000, false},
                    PlausibleCase{"SmallFileHugeImage", 16384, 16384, 32, 68, false},
                    PlausibleCase{"OneBitImagesPackEightPixels", 8192, 8192, 1, 8200, true}),
    [](const testing::TestParamInfo<PlausibleCase>& info) { return std::string(info.param.name); });

} // namespace
