// Readable GoogleTest names for parameterised cases whose parameter is a command line or other text:
// letters and digits stay, every other character is spelt out ("/p 4321" gives "Slashp_4321" and
// "/c:12" gives "Slashc_Colon12"), so that cases differing in one character keep distinct names.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

inline std::string CaseName(const std::string& text)
{
    if (text.empty())
        return "Empty";
    std::string name;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) {
            name += c;
            continue;
        }
        switch (c) {
        case '/': name += "Slash"; break;
        case ' ': name += "_"; break;
        case ':': name += "_Colon"; break;
        case '-': name += "Minus"; break;
        case '+': name += "Plus"; break;
        case '\'': name += "Quote"; break;
        default: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "_x%02X", u);
            name += hex;
        }
        }
    }
    return name;
}

// The words of a command line joined by blanks, named as above; no words give "NoArguments".
inline std::string CaseName(const std::vector<std::string>& words)
{
    if (words.empty())
        return "NoArguments";
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    return CaseName(line);
}

} // namespace testsupport
