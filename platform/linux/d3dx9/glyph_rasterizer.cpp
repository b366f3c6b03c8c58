// FreeType, fontconfig and iconv behind the glyph-rasterising hook.
#include "glyph_rasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <iconv.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace d3dx {

namespace {

// The language whose faces the program's labels need.
constexpr const char* kTextLanguage = "ja";

struct OpenedFace {
    FT_Face face = nullptr;
    bool embolden = false; // bold asked for, the face is not bold: thicken outlines
    bool slant = false;    // italic asked for, the face is upright: shear outlines
};

int PatternInteger(FcPattern* pattern, const char* object, int fallback)
{
    int value = fallback;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

FcPattern* CreateRequestPattern(const FontRequest& request)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) {
        return nullptr;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family ? request.family : ""));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(kTextLanguage));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// The face's cell in font units: its Windows ascent plus descent, else its ascender and descender.
struct CellUnits {
    double ascent;
    double descent;
};

CellUnits CellOf(FT_Face face)
{
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        return CellUnits{double(os2->usWinAscent), double(os2->usWinDescent)};
    }
    if (face->ascender - face->descender > 0) {
        return CellUnits{double(face->ascender), double(-face->descender)};
    }
    return CellUnits{double(face->units_per_EM), 0.0};
}

// The em in whole pixels, as GDI sizes a font: a negative height is the em itself, a positive one the
// cell, which is scaled to an em and rounded to a whole pixel (so the cell may come out a pixel off).
INT PixelsPerEm(FT_Face face, INT height)
{
    if (height < 0) {
        return -height;
    }
    const CellUnits cell = CellOf(face);
    return INT(std::lround(double(face->units_per_EM) * height / (cell.ascent + cell.descent)));
}

// Ascent and descent each rounded to whole pixels at that em; the cell is their sum.
FontMetrics MetricsFor(FT_Face face, INT pixelsPerEm)
{
    const CellUnits cell = CellOf(face);
    const double pixelsPerUnit = double(pixelsPerEm) / face->units_per_EM;
    const INT ascent = INT(std::lround(cell.ascent * pixelsPerUnit));
    const INT descent = INT(std::lround(cell.descent * pixelsPerUnit));
    return FontMetrics{ascent + descent, ascent};
}

// Copies a rendered bitmap as 8-bit coverage, whatever FreeType's pixel mode.
bool CopyCoverage(FT_Library library, const FT_Bitmap& rendered, GlyphBitmap* bitmap)
{
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    const FT_Bitmap* source = &rendered;
    if (rendered.pixel_mode != FT_PIXEL_MODE_GRAY || rendered.pitch < 0) {
        if (FT_Bitmap_Convert(library, &rendered, &grey, 1) != 0) {
            FT_Bitmap_Done(library, &grey);
            return false;
        }
        source = &grey;
    }
    const unsigned levels = source->num_grays > 1 ? source->num_grays - 1 : 1;
    bitmap->width = source->width;
    bitmap->height = source->rows;
    bitmap->coverage.resize(size_t(source->width) * source->rows);
    for (unsigned y = 0; y < source->rows; ++y) {
        const unsigned char* row = source->buffer + ptrdiff_t(y) * source->pitch;
        for (unsigned x = 0; x < source->width; ++x) {
            bitmap->coverage[size_t(y) * source->width + x] = BYTE(row[x] * 255u / levels);
        }
    }
    FT_Bitmap_Done(library, &grey);
    return true;
}

} // namespace

struct GlyphRasterizer::Faces {
    FT_Library library = nullptr;
    FcFontSet* alternatives = nullptr;
    OpenedFace primary;
    std::vector<OpenedFace> opened; // by index into `alternatives`; face null until opened
    std::vector<bool> tried;
    FontRequest request{};
    FT_F26Dot6 emSize = 0;
    FontMetrics metrics{};

    ~Faces()
    {
        for (OpenedFace& face : opened) {
            if (face.face) {
                FT_Done_Face(face.face);
            }
        }
        if (primary.face) {
            FT_Done_Face(primary.face);
        }
        if (alternatives) {
            FcFontSetDestroy(alternatives);
        }
        if (library) {
            FT_Done_FreeType(library);
        }
    }

    OpenedFace Open(FcPattern* pattern) const
    {
        OpenedFace opened;
        FcChar8* file = nullptr;
        if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch ||
            FT_New_Face(library, reinterpret_cast<const char*>(file), PatternInteger(pattern, FC_INDEX, 0),
                        &opened.face) != 0) {
            opened.face = nullptr;
            return opened;
        }
        // fontconfig's synthetic rules mark a regular face chosen for bold (or an upright one for
        // italic) as emboldened (sheared) while reporting the asked-for weight (slant).
        FcBool emboldened = FcFalse;
        FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &emboldened);
        FcMatrix* shear = nullptr;
        const bool sheared = FcPatternGetMatrix(pattern, FC_MATRIX, 0, &shear) == FcResultMatch;
        opened.embolden = request.bold && (emboldened ||
                                           PatternInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR) < FC_WEIGHT_DEMIBOLD);
        opened.slant = request.italic &&
                       (sheared || PatternInteger(pattern, FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN);
        return opened;
    }

    bool Size(OpenedFace& face) const { return FT_Set_Char_Size(face.face, 0, emSize, 72, 72) == 0; }

    // The face that renders the code point, and its glyph index there.
    const OpenedFace* FaceFor(char32_t codePoint, FT_UInt* glyphIndex)
    {
        *glyphIndex = FT_Get_Char_Index(primary.face, codePoint);
        if (*glyphIndex != 0) {
            return &primary;
        }
        for (int i = 0; alternatives && i < alternatives->nfont; ++i) {
            FcCharSet* characters = nullptr;
            if (FcPatternGetCharSet(alternatives->fonts[i], FC_CHARSET, 0, &characters) != FcResultMatch ||
                !FcCharSetHasChar(characters, codePoint)) {
                continue;
            }
            const OpenedFace* face = Alternative(i);
            if (face && (*glyphIndex = FT_Get_Char_Index(face->face, codePoint)) != 0) {
                return face;
            }
        }
        return nullptr;
    }

    const OpenedFace* Alternative(int index)
    {
        if (!tried[index]) {
            tried[index] = true;
            opened[index] = Open(alternatives->fonts[index]);
            if (opened[index].face && !Size(opened[index])) {
                FT_Done_Face(opened[index].face);
                opened[index].face = nullptr;
            }
        }
        return opened[index].face ? &opened[index] : nullptr;
    }
};

std::unique_ptr<GlyphRasterizer> GlyphRasterizer::Create(const FontRequest& request)
{
    if (request.height == 0 || !FcInit()) {
        return nullptr;
    }
    auto faces = std::make_unique<Faces>();
    faces->request = request;
    if (FT_Init_FreeType(&faces->library) != 0) {
        faces->library = nullptr;
        return nullptr;
    }
    FcPattern* pattern = CreateRequestPattern(request);
    faces->request.family = nullptr; // the caller's string is not kept
    if (!pattern) {
        return nullptr;
    }
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    faces->alternatives = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        return nullptr;
    }
    faces->primary = faces->Open(match);
    FcPatternDestroy(match);
    if (!faces->primary.face) {
        return nullptr;
    }
    const INT pixelsPerEm = PixelsPerEm(faces->primary.face, request.height);
    faces->emSize = FT_F26Dot6(pixelsPerEm) * 64;
    if (faces->emSize <= 0 || !faces->Size(faces->primary)) {
        return nullptr;
    }
    faces->metrics = MetricsFor(faces->primary.face, pixelsPerEm);
    const size_t alternativeCount = faces->alternatives ? size_t(faces->alternatives->nfont) : 0;
    faces->opened.resize(alternativeCount);
    faces->tried.resize(alternativeCount);
    return std::unique_ptr<GlyphRasterizer>(new GlyphRasterizer(std::move(faces)));
}

GlyphRasterizer::GlyphRasterizer(std::unique_ptr<Faces> faces) : m_faces(std::move(faces)) {}

GlyphRasterizer::~GlyphRasterizer() = default;

FontMetrics GlyphRasterizer::Metrics() const
{
    return m_faces->metrics;
}

UINT GlyphRasterizer::PrimaryGlyphIndex(char32_t codePoint) const
{
    return FT_Get_Char_Index(m_faces->primary.face, codePoint);
}

bool GlyphRasterizer::Rasterize(char32_t codePoint, GlyphBitmap* bitmap)
{
    FT_UInt glyphIndex = 0;
    const OpenedFace* face = m_faces->FaceFor(codePoint, &glyphIndex);
    if (!face) {
        return false;
    }
    // Outlines first, so that synthetic bold and italic apply; faces made of bitmaps alone next.
    if (FT_Load_Glyph(face->face, glyphIndex, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 &&
        FT_Load_Glyph(face->face, glyphIndex, FT_LOAD_DEFAULT) != 0) {
        return false;
    }
    FT_GlyphSlot slot = face->face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (face->embolden) {
            FT_GlyphSlot_Embolden(slot);
        }
        if (face->slant) {
            FT_GlyphSlot_Oblique(slot);
        }
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    if (!CopyCoverage(m_faces->library, slot->bitmap, bitmap)) {
        return false;
    }
    bitmap->left = slot->bitmap_left;
    bitmap->top = slot->bitmap_top;
    bitmap->advance = INT((slot->advance.x + 32) >> 6);
    return true;
}

// ---- Code page 932 ----

std::unique_ptr<Cp932Decoder> Cp932Decoder::Create()
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr const char* kCodePoints = "UTF-32LE";
#else
    constexpr const char* kCodePoints = "UTF-32BE";
#endif
    iconv_t converter = iconv_open(kCodePoints, "CP932");
    if (converter == iconv_t(-1)) {
        return nullptr;
    }
    return std::unique_ptr<Cp932Decoder>(new Cp932Decoder(converter));
}

Cp932Decoder::~Cp932Decoder()
{
    iconv_close(static_cast<iconv_t>(m_converter));
}

void Cp932Decoder::Decode(const char* text, size_t length, std::vector<char32_t>* codePoints)
{
    iconv_t converter = static_cast<iconv_t>(m_converter);
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    codePoints->resize(length); // one byte makes at most one character
    char* in = const_cast<char*>(text);
    size_t inLeft = length;
    char* out = reinterpret_cast<char*>(codePoints->data());
    size_t outLeft = length * sizeof(char32_t);
    while (inLeft > 0 && iconv(converter, &in, &inLeft, &out, &outLeft) == size_t(-1)) {
        if (errno != EILSEQ && errno != EINVAL) {
            break;
        }
        ++in; // a byte that starts no character, or a lead byte at the end: skip it
        --inLeft;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    codePoints->resize(length - outLeft / sizeof(char32_t));
}

} // namespace d3dx
