// The Windows Imaging Component behind the image-decoding hook.
#include "png_image_decoder.h"
#include "png_image_limits.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <new>

namespace d3dx {

namespace {

constexpr BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The PNG colour type is a set of bits: type 6 is colour (2) with alpha (4), type 4 is grey with
// alpha.
constexpr BYTE kColorMask = 2;
constexpr BYTE kAlphaMask = 4;

UINT BigEndian32(const BYTE* bytes)
{
    return (UINT(bytes[0]) << 24) | (UINT(bytes[1]) << 16) | (UINT(bytes[2]) << 8) | bytes[3];
}

// What the header and the chunks before the image data say: size, colour type, transparency.
struct PngHeader {
    UINT width = 0;
    UINT height = 0;
    BYTE bitDepth = 0;
    BYTE colorType = 0;
    bool transparency = false;
};

// Channels of each PNG colour type: grey, -, RGB, palette, grey and alpha, -, RGB and alpha.
unsigned ChannelsOf(BYTE colorType)
{
    constexpr unsigned kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    // A type above 6 would index past the table; it gives 0, as the undefined types 1 and 5 do.
    return colorType < sizeof kChannels / sizeof kChannels[0] ? kChannels[colorType] : 0;
}

// Reads the fixed IHDR fields, then walks the chunks up to the image data in search of tRNS. A
// chunk running past the end stops the walk but does not fail the call.
bool ReadHeader(const BYTE* data, size_t size, PngHeader* header)
{
    // Signature, chunk length and type, IHDR data: 29 bytes. The 4-byte checksum follows, so the
    // next chunk starts at 33.
    constexpr size_t kHeaderEnd = 8 + 8 + 13;
    if (size < kHeaderEnd + 4 || std::memcmp(data, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(data + 12, "IHDR", 4) != 0) {
        return false;
    }
    header->width = BigEndian32(data + 16);
    header->height = BigEndian32(data + 20);
    header->bitDepth = data[24];
    header->colorType = data[25];
    for (size_t at = kHeaderEnd + 4; at + 8 <= size;) {
        const UINT length = BigEndian32(data + at);
        // tRNS has to come before the image data, so nothing after this point matters.
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) {
            break;
        }
        if (std::memcmp(data + at + 4, "tRNS", 4) == 0) {
            header->transparency = true;
        }
        // The loop condition guarantees at + 8 <= size, so the subtraction cannot wrap, while
        // adding a huge length to the position could.
        if (length > size - at - 8) {
            break;
        }
        // Length, type and checksum add 12 bytes: a chunk at 33 with 6 data bytes is followed by
        // one at 51.
        at += size_t(length) + 12;
    }
    return true;
}

// Releases a COM object when it goes out of scope.
template <typename T>
class CReleaser {
public:
    ~CReleaser()
    {
        if (m_p) {
            m_p->Release();
        }
    }
    // For COM calls that return an interface through a pointer. It does not release a held object
    // first, so use it once per instance.
    T** Out() { return &m_p; }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }

private:
    T* m_p = nullptr;
};

// COM for the calls of one decode; left as it was found.
class CComScope {
public:
    CComScope() : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~CComScope()
    {
        // S_FALSE (COM already initialised on this thread) is a success and needs its own
        // CoUninitialize. A failure, as when the thread already uses the other threading model,
        // must not be balanced.
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }

private:
    HRESULT m_result;
};

bool DecodeWithWic(const BYTE* data, size_t size, BgraImage* image)
{
    CReleaser<IWICImagingFactory> factory;
    CReleaser<IWICStream> stream;
    CReleaser<IWICBitmapDecoder> decoder;
    CReleaser<IWICBitmapFrameDecode> frame;
    CReleaser<IWICFormatConverter> converter;
    // Each call needs the object made by the one before, and the first failure ends the chain. The
    // stream reads the caller's bytes in place, so they must stay valid until this function
    // returns; DecodePng has checked that the size fits a DWORD.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out()))) ||
        FAILED(factory->CreateStream(stream.Out())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), DWORD(size))) ||
        FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.Out())) ||
        FAILED(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, frame.Out())) || FAILED(factory->CreateFormatConverter(converter.Out())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                     0.0, WICBitmapPaletteTypeCustom))) {
        return false;
    }
    UINT width = 0;
    UINT height = 0;
    // The decoder's own size is checked before memory is reserved for it, with the product in 64
    // bits so that it cannot wrap.
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > kMaxPngSide ||
        height > kMaxPngSide || uint64_t(width) * height > kMaxPngTexels) {
        return false;
    }
    image->width = width;
    image->height = height;
    image->texels.resize(size_t(width) * height * 4);
    // Rows are packed at 4 bytes a texel: a 3 x 2 image has a stride of 12 and takes 24 bytes.
    return SUCCEEDED(converter->CopyPixels(nullptr, width * 4, UINT(image->texels.size()), image->texels.data()));
}

} // namespace

bool DecodePng(const void* data, size_t size, BgraImage* image, PngImageProperties* properties)
{
    PngHeader header;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // The order matters: the pointers are tested before they are read, and ReadHeader fills the
    // fields that the plausibility test uses.
    if (!data || !image || !properties || size > 0xFFFFFFFFu || !ReadHeader(bytes, size, &header) ||
        !PngChunksFitTheFile(bytes, size) ||
        !PngSizeIsPlausible(header.width, header.height, header.bitDepth * ChannelsOf(header.colorType), size)) {
        return false;
    }
    // Must outlive the imaging objects, which DecodeWithWic releases before it returns.
    const CComScope com;
    bool decoded = false;
    try {
        decoded = DecodeWithWic(bytes, size, image);
    } catch (const std::bad_alloc&) {
        decoded = false;
    }
    // A failed copy can leave the image sized but not filled, so it is emptied; the properties
    // stay unwritten.
    if (!decoded) {
        *image = BgraImage();
        return false;
    }
    // Taken from the file's header, since the converted texels are BGRA whatever the source was. A
    // palette image (type 3) has the colour bit and counts as not grey; it has alpha only through
    // tRNS.
    properties->isGrey = (header.colorType & kColorMask) == 0;
    properties->hasAlpha = (header.colorType & kAlphaMask) != 0 || header.transparency;
    return true;
}

} // namespace d3dx
