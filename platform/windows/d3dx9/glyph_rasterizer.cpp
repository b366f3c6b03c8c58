// GDI behind the glyph-rasterising hook, and the system's code page 932 conversion.
#include "glyph_rasterizer.h"

#include <cstring>

namespace d3dx {

namespace {

constexpr UINT kGreyLevels = 64; // GGO_GRAY8_BITMAP coverage runs from 0 to 64
constexpr WORD kMissingGlyph = 0xFFFF;
constexpr UINT kCodePage = 932;

// Each entry is a FIXED written as fraction, then whole part, so {0, 1} is 1.0 and the outline is
// neither scaled nor turned.
const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

} // namespace

// Owns the device context and font for the rasterizer's lifetime. Members may be null, so Create
// can return at any step and leave the cleanup to the destructor.
struct GlyphRasterizer::Faces {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ previous = nullptr;
    FontMetrics metrics{};

    ~Faces()
    {
        // The old font goes back in first: a font must not be deleted while it is selected into a
        // device context.
        if (previous) {
            SelectObject(dc, previous);
        }
        if (font) {
            DeleteObject(font);
        }
        if (dc) {
            DeleteDC(dc);
        }
    }
};

std::unique_ptr<GlyphRasterizer> GlyphRasterizer::Create(const FontRequest& request)
{
    // GDI would take 0 as a request for its default height, so it is refused here.
    if (request.height == 0) {
        return nullptr;
    }
    auto faces = std::make_unique<Faces>();
    faces->dc = CreateCompatibleDC(nullptr);
    // GDI reads the height as ours: positive the cell, negative the em.
    faces->font = CreateFontA(request.height, 0, 0, 0, request.bold ? FW_BOLD : FW_NORMAL, request.italic, FALSE,
                              FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                              DEFAULT_PITCH | FF_DONTCARE, request.family ? request.family : "");
    if (!faces->dc || !faces->font) {
        return nullptr;
    }
    // Null when the selection fails; the destructor then has nothing to restore.
    faces->previous = SelectObject(faces->dc, faces->font);
    TEXTMETRICW metrics{};
    if (!faces->previous || !GetTextMetricsW(faces->dc, &metrics)) {
        return nullptr;
    }
    faces->metrics = FontMetrics{INT(metrics.tmHeight), INT(metrics.tmAscent)};
    return std::unique_ptr<GlyphRasterizer>(new GlyphRasterizer(std::move(faces)));
}

GlyphRasterizer::GlyphRasterizer(std::unique_ptr<Faces> faces) : m_faces(std::move(faces)) {}

GlyphRasterizer::~GlyphRasterizer() = default;

FontMetrics GlyphRasterizer::Metrics() const
{
    return m_faces->metrics;
}

// Returns 0 for a character without a glyph, for one beyond a single UTF-16 unit and for a failed
// call alike; Rasterize relies on this.
UINT GlyphRasterizer::PrimaryGlyphIndex(char32_t codePoint) const
{
    if (codePoint > 0xFFFF) {
        return 0; // outside the characters the labels use
    }
    const WCHAR character = WCHAR(codePoint);
    WORD index = kMissingGlyph;
    // The flag makes GDI write 0xFFFF for a missing character instead of the face's default glyph,
    // which could not be told from a real one.
    if (GetGlyphIndicesW(m_faces->dc, &character, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
        return 0;
    }
    return index == kMissingGlyph ? 0 : index;
}

// Asks GDI twice, first for the buffer size and then for the pixels. The bitmap is written only
// after both calls succeed, so a false result leaves it as it was.
bool GlyphRasterizer::Rasterize(char32_t codePoint, GlyphBitmap* bitmap)
{
    if (PrimaryGlyphIndex(codePoint) == 0 && codePoint != 0) {
        return false; // never a box for a character the face lacks
    }
    GLYPHMETRICS metrics{};
    const UINT character = UINT(codePoint);
    const DWORD size = GetGlyphOutlineW(m_faces->dc, character, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &kIdentity);
    if (size == GDI_ERROR) {
        return false;
    }
    std::vector<BYTE> rows(size);
    if (size > 0 &&
        GetGlyphOutlineW(m_faces->dc, character, GGO_GRAY8_BITMAP, &metrics, size, rows.data(), &kIdentity) ==
            GDI_ERROR) {
        return false;
    }
    // A blank glyph (a space) has no bitmap, only its advance.
    bitmap->width = size > 0 ? metrics.gmBlackBoxX : 0;
    bitmap->height = size > 0 ? metrics.gmBlackBoxY : 0;
    // GDI's rows are padded but the coverage array is packed: a glyph 5 wide is read at a pitch of
    // 8 and stored at 5.
    const UINT pitch = (bitmap->width + 3) & ~3u; // rows are DWORD-aligned
    bitmap->coverage.resize(size_t(bitmap->width) * bitmap->height);
    for (UINT y = 0; y < bitmap->height; ++y) {
        for (UINT x = 0; x < bitmap->width; ++x) {
            const UINT level = rows[size_t(y) * pitch + x];
            // Stretches 0 to 64 over the full byte: 64 gives 255, and 32 gives 8160 / 64 = 127.
            bitmap->coverage[size_t(y) * bitmap->width + x] = BYTE(level * 255u / kGreyLevels);
        }
    }
    // The origin is the bitmap's upper left corner relative to the pen position on the baseline,
    // with y counted upwards.
    bitmap->left = metrics.gmptGlyphOrigin.x;
    bitmap->top = metrics.gmptGlyphOrigin.y;
    bitmap->advance = metrics.gmCellIncX;
    return true;
}

// ---- Code page 932 ----

std::unique_ptr<Cp932Decoder> Cp932Decoder::Create()
{
    // Without the code page installed no text could be converted, so no decoder is made.
    if (!IsValidCodePage(kCodePage)) {
        return nullptr;
    }
    return std::unique_ptr<Cp932Decoder>(new Cp932Decoder(nullptr));
}

Cp932Decoder::~Cp932Decoder() = default;

// Converts one character per step, so that an invalid byte costs only itself and not the rest of
// the string. Earlier contents of the output are dropped.
void Cp932Decoder::Decode(const char* text, size_t length, std::vector<char32_t>* codePoints)
{
    codePoints->clear();
    codePoints->reserve(length); // one byte makes at most one character
    for (size_t at = 0; at < length;) {
        // A lead byte takes its successor only if there is one, which keeps the conversion from
        // reading past the end.
        const bool lead = IsDBCSLeadByteEx(kCodePage, BYTE(text[at])) && at + 1 < length;
        const int bytes = lead ? 2 : 1;
        WCHAR decoded[2];
        // With this flag an invalid sequence fails and gives 0 instead of a substitute character.
        // The bytes 0x82 0xA0 give one character, U+3042, and the position moves on by 2.
        const int count = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, text + at, bytes, decoded, 2);
        if (count == 1) {
            codePoints->push_back(decoded[0]);
            at += bytes;
        } else {
            // Only one byte is skipped even after a rejected pair, so the second byte gets its own
            // try.
            ++at; // a byte that starts no character, or a lead byte at the end: skip it
        }
    }
}

} // namespace d3dx
