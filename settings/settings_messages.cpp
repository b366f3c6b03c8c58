/*
 * Settings messages are put into words here and sent out; on Windows a failed save passes through
 * WarnAboutSettings before its message box, which blocks until the user closes it.
 */
#include "settings/settings_messages.h"

#include "settings/saver_settings.h"

#include <cstdio>

namespace {

constexpr char kCaption[] = "Sparkdrift";
constexpr DWORD kErrorTextSize = 512;

std::string FailureText(const SaveFailure& failure)
{
    return "The settings could not be saved to " + failure.path + ": " + failure.reason;
}

} // namespace

void WarnAboutSettings(const std::string& line)
{
    const std::string text = std::string(kCaption) + ": " + line + "\n";
    // Our Linux layer's debugger output is standard error itself.
#ifdef _WIN32
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
#endif
    OutputDebugStringA(text.c_str());
}

std::string SystemErrorText(DWORD error)
{
    char text[kErrorTextSize];
    // System texts may hold placeholders such as %1; with no arguments passed, they must be left
    // unexpanded.
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                  kErrorTextSize, nullptr);
    // "Access is denied." plus CR LF comes back as 19 characters and is cut to 17.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' '))
        --length;
    // Zero also means FormatMessageA failed, for example on a code without a text.
    if (length == 0)
        return "error " + std::to_string(error);
    return std::string(text, length);
}

void TellSaveFailed(HWND owner, const SaveFailure& failure)
{
    const std::string text = FailureText(failure);
#ifdef _WIN32
    WarnAboutSettings(text); // our Linux message box puts its text on standard error itself
#endif
    MessageBoxA(owner, text.c_str(), kCaption, MB_OK | MB_ICONWARNING);
}
