#include "host/command_line.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c, bool hex)
{
    return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '9';
}

bool IsHexPrefix(const char* text) { return text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && IsDigit(text[2], true); }

std::vector<std::string> Words(const char* text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// "-root" and "--root" alike: the option's name without its dashes, or empty for no option.
std::string OptionName(const std::string& word)
{
    if (word.size() < 2 || word[0] != '-')
        return {};
    return word.substr(word[1] == '-' ? 2 : 1);
}

bool IsHackOption(const std::string& name)
{
    return name == "root" || name == "window-id" || name == "count" || name == "space" || name == "max-fps";
}

// A whole word that is a decimal number within [low, high].
bool ReadInteger(const std::string& word, int low, int high, int* value)
{
    char* end = nullptr;
    const long long number = std::strtoll(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || number < low || number > high)
        return false;
    *value = static_cast<int>(number);
    return true;
}

struct IntegerOption {
    const char* name;
    int low;
    int high;
    int HackRequest::*field;
};

const IntegerOption kIntegerOptions[] = {
    {"count", 1, 100000, &HackRequest::particleCount},
    {"space", 1, 100000, &HackRequest::spaceSize},
    {"max-fps", 1, 1000, &HackRequest::maxFps},
};

// One option and its value word, if it takes one; false with `error` set when it cannot be used.
bool ReadHackOption(const std::string& name, const std::string* value, HackRequest& hack, std::string& error)
{
    if (name == "root")
        return true;
    if (!value) {
        error = "--" + name + " needs a value";
        return false;
    }
    if (name == "window-id") {
        const char* end = nullptr;
        hack.window = ParseWindowId(value->c_str(), &end);
        if (end == value->c_str() || *end != '\0' || !hack.window) {
            error = "--window-id needs a window id (decimal or 0x hex), not \"" + *value + "\"";
            return false;
        }
        return true;
    }
    for (const IntegerOption& option : kIntegerOptions) {
        if (name == option.name) {
            if (ReadInteger(*value, option.low, option.high, &(hack.*option.field)))
                return true;
            error = "--" + name + " needs a whole number from " + std::to_string(option.low) + " to " +
                    std::to_string(option.high) + ", not \"" + *value + "\"";
            return false;
        }
    }
    error = "unknown option \"" + name + "\"";
    return false;
}

void ParseHackOptions(const std::vector<std::string>& words, RunRequest& request)
{
    request.mode = SaverMode::Full;
    request.isHack = true;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string name = OptionName(words[i]);
        if (!IsHackOption(name)) {
            request.error = "unknown option \"" + words[i] + "\"";
            return;
        }
        const bool takesValue = name != "root";
        const std::string* value = takesValue && i + 1 < words.size() ? &words[i + 1] : nullptr;
        if (!ReadHackOption(name, value, request.hack, request.error)) {
            request.windowIdUnusable = name == "window-id";
            return;
        }
        if (takesValue)
            ++i;
    }
}

} // namespace

HWND ParseWindowId(const char* text, const char** end)
{
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    const bool hex = IsHexPrefix(p);
    const char* digits = hex ? p + 2 : p;
    if (!IsDigit(*digits, hex)) {
        *end = text;
        return nullptr;
    }
    char* after = nullptr;
    const unsigned long long magnitude = std::strtoull(digits, &after, hex ? 16 : 10);
    *end = after;
    const intptr_t value = static_cast<intptr_t>(magnitude);
    return reinterpret_cast<HWND>(negative ? -value : value);
}

RunRequest ParseCommandLine(const char* commandLine)
{
    RunRequest request;
    if (!commandLine)
        return request;
    if (commandLine[0] == '-') {
        const std::vector<std::string> words = Words(commandLine);
        if (IsHackOption(OptionName(words.front())))
            ParseHackOptions(words, request);
        return request;
    }
    if (commandLine[0] != '/')
        return request;
    switch (LowerAscii(commandLine[1])) {
    case 'c':
        request.parentIsForegroundWindow = true;
        break;
    case 'p': {
        // From the third character on; text with no number there gives 0.
        const char* end = nullptr;
        request.mode = SaverMode::Preview;
        request.previewParent = ParseWindowId(commandLine + 2, &end);
        break;
    }
    case 's':
        request.mode = SaverMode::Full;
        break;
    default:
        break;
    }
    return request;
}
