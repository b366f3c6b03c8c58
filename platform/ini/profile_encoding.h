// The encodings a profile (INI) file may have, as Windows reads them: 8-bit text, or UTF-8 or
// UTF-16 (either byte order) after a byte-order mark. The profile functions work on 8-bit text; the
// text of a Unicode file is UTF-8 for them, and a write keeps the file's encoding and mark.
#pragma once

#include <string>

namespace ini {

enum class ProfileEncoding { Bytes, Utf8WithMark, Utf16LittleEndianWithMark, Utf16BigEndianWithMark };

struct ProfileText {
    ProfileEncoding encoding = ProfileEncoding::Bytes;
    std::string text; // 8-bit text; UTF-8 for the Unicode encodings
    std::string tail; // an odd last byte of a UTF-16 file, kept as it was
};

// The file's bytes as text. UTF-16 becomes UTF-8 such that EncodeProfileText gives the same bytes
// again, unpaired surrogates included.
ProfileText DecodeProfileText(const std::string& bytes);
// The bytes of `text` in its encoding, mark first. Bytes of the text that are not UTF-8 become
// U+FFFD in a UTF-16 file.
std::string EncodeProfileText(const ProfileText& text);

} // namespace ini
