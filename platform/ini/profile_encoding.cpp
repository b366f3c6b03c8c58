/*
 * Decoding looks for a byte-order mark, strips it and records it in the encoding field; encoding
 * reads that field to put the mark back. UTF-16 is converted to UTF-8 and back one code point at a
 * time. An unpaired surrogate travels as a three-byte sequence, which strict UTF-8 forbids but
 * both directions here accept, so it survives the round trip. Text without a mark passes through
 * unchanged.
 */
#include "ini/profile_encoding.h"

#include <cstdint>

namespace ini {

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LittleEndianMark[] = "\xFF\xFE";
constexpr char kUtf16BigEndianMark[] = "\xFE\xFF";
constexpr uint32_t kReplacement = 0xFFFD;

bool StartsWith(const std::string& bytes, const char* mark, size_t length)
{
    // compare() clamps the range to the string's size, so a file shorter than the mark compares
    // unequal instead of being read past its end.
    return bytes.compare(0, length, mark, length) == 0;
}

// A code point (a lone surrogate included) as UTF-8.
void AppendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC: 0x20AC >> 12 is 2, the middle six bits are 0x02
        // and the low six 0x2C.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::string& out, uint32_t unit, bool bigEndian)
{
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

ProfileText FromUtf16(const std::string& bytes, ProfileEncoding encoding)
{
    const bool bigEndian = encoding == ProfileEncoding::Utf16BigEndianWithMark;
    ProfileText result{encoding, {}, {}};
    // Rounds down to whole units: of 7 bytes, 6 are decoded and the last one goes to the tail.
    const size_t end = bytes.size() - (bytes.size() % 2);
    auto unitAt = [&](size_t i) {
        const uint32_t first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };
    // Starts behind the two-byte mark, which the encoding field now stands for.
    for (size_t i = 2; i < end; i += 2) {
        const uint32_t unit = unitAt(i);
        // The bounds test must come before unitAt(i + 2), which reads two bytes unchecked. The
        // pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (IsHighSurrogate(unit) && i + 2 < end && IsLowSurrogate(unitAt(i + 2))) {
            AppendUtf8(result.text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00));
            i += 2;
        } else {
            AppendUtf8(result.text, unit);
        }
    }
    result.tail = bytes.substr(end);
    return result;
}

// The next code point of UTF-8 text (lone surrogates accepted); U+FFFD and one byte for a byte that
// starts no sequence.
uint32_t NextCodePoint(const std::string& text, size_t* at)
{
    const unsigned char lead = static_cast<unsigned char>(text[*at]);
    // The lead's top bits give the length; a continuation byte (10xxxxxx) matches none of them and
    // gets 0.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || *at + length > text.size()) {
        ++*at;
        return kReplacement;
    }
    // The mask keeps the lead's payload bits: 0x7F >> 3 is 0x0F for a three-byte sequence.
    uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[*at + k]);
        if ((next & 0xC0) != 0x80) {
            // Steps over the lead alone, so the byte that broke the sequence is read again as a
            // possible lead.
            ++*at;
            return kReplacement;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Indexed by length, to refuse overlong forms: C0 80 decodes to 0, below 0x80, and both bytes
    // together become one U+FFFD.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    *at += length;
    return c < kSmallest[length] || c > 0x10FFFF ? kReplacement : c;
}

std::string ToUtf16(const ProfileText& text)
{
    const bool bigEndian = text.encoding == ProfileEncoding::Utf16BigEndianWithMark;
    std::string out = bigEndian ? kUtf16BigEndianMark : kUtf16LittleEndianMark;
    // NextCodePoint moves `at` forward by at least one byte, also on bad input, so the loop ends.
    for (size_t at = 0; at < text.text.size();) {
        const uint32_t c = NextCodePoint(text.text, &at);
        if (c >= 0x10000) {
            // The 20 bits above 0x10000 are split in two: 0x1F600 leaves 0xF600, giving D83D and
            // DE00.
            AppendUtf16(out, 0xD800 + ((c - 0x10000) >> 10), bigEndian);
            AppendUtf16(out, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian);
        } else {
            AppendUtf16(out, c, bigEndian);
        }
    }
    return out + text.tail;
}

} // namespace

ProfileText DecodeProfileText(const std::string& bytes)
{
    if (StartsWith(bytes, kUtf16LittleEndianMark, 2))
        return FromUtf16(bytes, ProfileEncoding::Utf16LittleEndianWithMark);
    if (StartsWith(bytes, kUtf16BigEndianMark, 2))
        return FromUtf16(bytes, ProfileEncoding::Utf16BigEndianWithMark);
    if (StartsWith(bytes, kUtf8Mark, 3))
        return ProfileText{ProfileEncoding::Utf8WithMark, bytes.substr(3), {}};
    return ProfileText{ProfileEncoding::Bytes, bytes, {}};
}

std::string EncodeProfileText(const ProfileText& text)
{
    switch (text.encoding) {
    case ProfileEncoding::Utf8WithMark:
        return kUtf8Mark + text.text;
    case ProfileEncoding::Utf16LittleEndianWithMark:
    case ProfileEncoding::Utf16BigEndianWithMark:
        return ToUtf16(text);
    case ProfileEncoding::Bytes:
        break;
    }
    return text.text;
}

} // namespace ini
