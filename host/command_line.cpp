/*
 * Turns the text after the program name into a RunRequest. Under the Linux reading, text that
 * starts with a dash is split into words, and the first word chooses between a terminal action,
 * the recording options and the hack options; other text goes to the slash switches. The option
 * readers share one convention: they return false and put a one-line message in the request's
 * error, and parsing stops at the first such message. Fields read before it keep their new values,
 * so error has to be looked at before the rest of the request is used.
 */
#include "host/command_line.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The cast is needed because isxdigit is undefined for negative char values.
bool IsDigit(char c, bool hex)
{
    return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : c >= '0' && c <= '9';
}

// A digit must follow the x, so "0x" alone reads as the decimal number 0 with the x left over. The
// tests run left to right and stop at a terminator, so nothing past the end of the text is read.
bool IsHexPrefix(const char* text) { return text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && IsDigit(text[2], true); }

// Splits at white space only; quotes are ordinary characters here.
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

// A name added to kIntegerOptions must be added here too, or ParseHackOptions refuses it as
// unknown before the table is searched.
bool IsHackOption(const std::string& name)
{
    return name == "root" || name == "window-id" || name == "count" || name == "space" || name == "max-fps";
}

// A whole word that is a decimal number within [low, high].
bool ReadInteger(const std::string& word, int low, int high, int* value)
{
    char* end = nullptr;
    // A number too large for long long comes back as the nearest limit, which the range test then
    // refuses. The empty word needs its own test, since it also leaves end at a terminator.
    const long long number = std::strtoll(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || number < low || number > high)
        return false;
    *value = static_cast<int>(number);
    return true;
}

// An option that takes a whole number within [low, high] into a field of the request.
template <typename TRequest>
struct IntegerOption {
    const char* name;
    int low;
    int high;
    // The member of the request that receives the value, so one search routine serves both request
    // types.
    int TRequest::*field;
};

const IntegerOption<HackRequest> kIntegerOptions[] = {
    {"count", 1, 100000, &HackRequest::particleCount},
    {"space", 1, 100000, &HackRequest::spaceSize},
    {"max-fps", 1, 1000, &HackRequest::maxFps},
};

const IntegerOption<RecordRequest> kRecordIntegerOptions[] = {
    {"frames", 1, 3600, &RecordRequest::frames},
    {"skip", 0, 36000, &RecordRequest::skippedFrames},
    {"count", 1, 100000, &RecordRequest::particleCount},
    {"space", 1, 100000, &RecordRequest::spaceSize},
    {"fps", 30, 60, &RecordRequest::framesPerSecond},
};

std::string UnknownOption(const std::string& word)
{
    return "unknown option \"" + word + "\"; sparkdrift --help lists the options";
}

// The option of `options` named `name`, its value read into `request`; false with `error` set when the
// value cannot be used or no option has that name.
template <typename TRequest, size_t N>
bool ReadIntegerOption(const IntegerOption<TRequest> (&options)[N], const std::string& name, const std::string& value,
                       TRequest& request, std::string& error)
{
    // The bounds come from the table, so the range enforced and the range named in the message
    // cannot differ.
    for (const IntegerOption<TRequest>& option : options) {
        if (name == option.name) {
            if (ReadInteger(value, option.low, option.high, &(request.*option.field)))
                return true;
            error = "--" + name + " needs a whole number from " + std::to_string(option.low) + " to " +
                    std::to_string(option.high) + ", not \"" + value + "\"";
            return false;
        }
    }
    // Hack names are checked before they get here, so only an unknown record option ends up on
    // this line.
    error = UnknownOption("--" + name);
    return false;
}

// One option and its value word, if it takes one; false with `error` set when it cannot be used.
bool ReadHackOption(const std::string& name, const std::string* value, HackRequest& hack, std::string& error)
{
    // Nothing to store: without a window id, the window member simply stays null.
    if (name == "root")
        return true;
    if (!value) {
        error = "--" + name + " needs a value";
        return false;
    }
    if (name == "window-id") {
        const char* end = nullptr;
        hack.window = ParseWindowId(value->c_str(), &end);
        // Refuses a word with no number, one with text after the number (such as "12z"), and the
        // id 0, which would look the same as no id given.
        if (end == value->c_str() || *end != '\0' || !hack.window) {
            error = "--window-id needs a window id (decimal or 0x hex), not \"" + *value + "\"";
            return false;
        }
        return true;
    }
    return ReadIntegerOption(kIntegerOptions, name, *value, hack, error);
}

void ParseHackOptions(const std::vector<std::string>& words, RunRequest& request)
{
    request.mode = SaverMode::Full;
    // Set before the options are read, so a request with an error still says that it is a hack
    // run.
    request.isHack = true;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string name = OptionName(words[i]);
        if (!IsHackOption(name)) {
            request.error = UnknownOption(words[i]);
            return;
        }
        const bool takesValue = name != "root";
        // The next word is taken as the value even if it looks like an option: in "--count
        // --root", the value is "--root" and the number check refuses it. The pointer is null when
        // no word follows.
        const std::string* value = takesValue && i + 1 < words.size() ? &words[i + 1] : nullptr;
        if (!ReadHackOption(name, value, request.hack, request.error))
            return;
        if (takesValue)
            ++i;
    }
}

// "WxH", each side from 16 to 4096 pixels.
bool ReadSize(const std::string& word, RecordRequest& record)
{
    // Splits at the first x: "480x270" gives 480 and 270, while "480x270x2" leaves "270x2", which
    // is no whole number.
    const size_t x = word.find('x');
    return x != std::string::npos && ReadInteger(word.substr(0, x), 16, 4096, &record.width) &&
           ReadInteger(word.substr(x + 1), 16, 4096, &record.height);
}

bool ReadSeed(const std::string& word, RecordRequest& record)
{
    char* end = nullptr;
    const unsigned long long number = std::strtoull(word.c_str(), &end, 10);
    // strtoull accepts a minus sign and wraps the value round, so the sign is refused by hand. The
    // limit is 4294967295, the largest 32-bit value.
    if (word.empty() || word[0] == '-' || *end != '\0' || number > 0xffffffffull)
        return false;
    record.seed = static_cast<unsigned>(number);
    record.hasSeed = true;
    return true;
}

// One record option and its value; false with `error` set when it cannot be used.
bool ReadRecordOption(const std::string& word, const std::string* value, RecordRequest& record, std::string& error)
{
    // Unlike the hack options, these need both dashes: "-frames" is unknown.
    if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
        error = UnknownOption(word);
        return false;
    }
    const std::string name = word.substr(2);
    if (name == "palette") {
        record.palette = true;
        return true;
    }
    if (!value) {
        error = word + " needs a value";
        return false;
    }
    if (name == "size") {
        if (!ReadSize(*value, record))
            error = "--size needs WIDTHxHEIGHT, each from 16 to 4096 pixels, not \"" + *value + "\"";
        // Success is read from the message, which works because error is empty on entry: parsing
        // stops at the first failure.
        return error.empty();
    }
    if (name == "seed") {
        if (!ReadSeed(*value, record))
            error = "--seed needs a whole number from 0 to 4294967295, not \"" + *value + "\"";
        return error.empty();
    }
    if (!ReadIntegerOption(kRecordIntegerOptions, name, *value, record, error))
        return false;
    // The table can only express a range, so 45 passes it and is refused here.
    if (name == "fps" && record.framesPerSecond != 30 && record.framesPerSecond != 60) {
        error = "--fps needs 30 or 60, not \"" + *value + "\"";
        return false;
    }
    return true;
}

// --record FILE, then its options (each takes a value but --palette).
void ParseRecordOptions(const std::vector<std::string>& words, RunRequest& request)
{
    request.terminal = TerminalAction::Record;
    // A leading dash means the file was left out, as in "--record --frames 10", where the option
    // would otherwise become the file name.
    if (words.size() < 2 || words[1].starts_with("-")) {
        request.error = "--record needs the file to write, as in: sparkdrift --record sparkdrift.png";
        return;
    }
    request.record.file = words[1];
    for (size_t i = 2; i < words.size(); ++i) {
        const bool takesValue = words[i] != "--palette";
        const std::string* value = takesValue && i + 1 < words.size() ? &words[i + 1] : nullptr;
        if (!ReadRecordOption(words[i], value, request.record, request.error))
            return;
        if (takesValue)
            ++i;
    }
}

// The options only Linux reads: the terminal's and the hosts'. False when the first word is none of
// them (a single dash and a letter, as -s: the switches' reading applies).
bool ParseLinuxOptions(const std::vector<std::string>& words, RunRequest& request)
{
    // Needs at least one word; the caller ensures it by testing for a leading dash first.
    const std::string& first = words.front();
    if (first == "--help" || first == "-h") {
        request.terminal = TerminalAction::Help;
        return true;
    }
    if (first == "--version") {
        request.terminal = TerminalAction::Version;
        return true;
    }
    if (first == "--record") {
        ParseRecordOptions(words, request);
        return true;
    }
    if (IsHackOption(OptionName(first))) {
        ParseHackOptions(words, request);
        return true;
    }
    if (first.starts_with("--")) {
        request.error = UnknownOption(first);
        return true;
    }
    return false;
}

} // namespace

// Reads the sign and prefix by hand and leaves only the digits to strtoull: "-0x10" is read as 10
// in base 16, then negated to -16.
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
    // Checked before strtoull, which would itself skip blanks and take a second sign, so that
    // "--5" would pass as a number.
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

// Null, empty or unrecognised text leaves the request at its defaults, which means Configure mode.
// That is also where "-s" ends: no Linux option claims it, and it has no slash.
RunRequest ParseCommandLine(const char* commandLine, CommandLineReading reading)
{
    RunRequest request;
    if (!commandLine)
        return request;
    if (reading == CommandLineReading::Linux && commandLine[0] == '-' &&
        ParseLinuxOptions(Words(commandLine), request))
        return request;
    if (commandLine[0] != '/')
        return request;
    // Only this one letter is examined, so "/screen" reads as /s. For a lone "/" it is the
    // terminator, which falls to the default case.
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
