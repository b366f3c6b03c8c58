/*
 * Reduces a DISPLAY value to one text per server, so that different spellings of the same local
 * server compare equal. The value is split at its last colon; the part after it must yield a
 * display number, and the part before it is emptied when it names a local transport. Screen
 * numbers are dropped, since they select a screen within the server.
 */
#include "win32/display_identity.h"

#include <cctype>

namespace win32 {

namespace {

bool IsLocalTransport(const std::string& host)
{
    return host.empty() || host == "unix" || host == "unix/" || host == "local/";
}

// The display number of "N" or "N.S" with leading zeros dropped; empty when `text` is no such thing.
std::string DisplayNumber(const std::string& text)
{
    size_t end = 0;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    // Only the end of the text or a dot may follow the digits, so "0x" and "" give an empty
    // result.
    if (end == 0 || (end < text.size() && text[end] != '.'))
        return {};
    const size_t firstSignificant = text.find_first_not_of('0');
    // "007.2" has end 3 and first significant digit 2, giving "7"; in "00" or "0.1" no significant
    // digit comes before the end, so one zero is kept.
    return firstSignificant >= end ? "0" : text.substr(firstSignificant, end - firstSignificant);
}

} // namespace

std::string CanonicalDisplayName(const char* display)
{
    if (!display || !*display)
        return {};
    const std::string text = display;
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return text;
    const std::string number = DisplayNumber(text.substr(colon + 1));
    if (number.empty())
        return text;
    std::string host = text.substr(0, colon);
    // "unix:0.1" becomes ":0", while "tcp/box:0" keeps its host and becomes "box:0".
    if (IsLocalTransport(host))
        host.clear();
    else if (host.rfind("tcp/", 0) == 0)
        host.erase(0, 4);
    return host + ":" + number;
}

} // namespace win32
