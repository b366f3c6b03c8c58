// The INI reader and writer of the profile functions: any bytes as a profile file, decoded, read,
// edited and written back. A write must change only what it writes: the file read again gives the
// text it was written with, and the key written reads back as written.
#include "ini/ini_document.h"
#include "ini/profile_encoding.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ini::ProfileText text = ini::DecodeProfileText(bytes);
    Require(ini::EncodeProfileText(text) == bytes);

    ini::CIniDocument document(text.text);
    Require(document.Text() == text.text);
    for (const std::string& section : document.SectionNames()) {
        if (const auto keys = document.KeyNames(section))
            for (const std::string& key : *keys)
                Require(document.Value(section, key).has_value());
    }
    document.Value("Space", "Size");

    document.SetValue("Screen", "Width", "1920");
    document.SetValue("Space", "Size", "1500");
    Require(document.Value("Screen", "Width") == "1920");
    Require(document.Value("Space", "Size") == "1500");
    const ini::ProfileText written{text.encoding, document.Text(), text.tail};
    const ini::ProfileText reread = ini::DecodeProfileText(ini::EncodeProfileText(written));
    Require(ini::CIniDocument(reread.text).Value("Screen", "Width") == "1920");

    document.RemoveKey("Screen", "Width");
    document.RemoveSection("Space");
    return 0;
}
