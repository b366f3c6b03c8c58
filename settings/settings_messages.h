// What the settings store tells the user: warnings about the settings file go to standard error and
// to the debugger output (which a Windows user can watch, having no console); a save that failed is
// told in a message box.
#pragma once

#include <windows.h>

#include <string>

struct SaveFailure;

// One line (without its line break) on standard error and the debugger output.
void WarnAboutSettings(const std::string& line);
// The system's text for a Win32 error, without the line break it ends with.
std::string SystemErrorText(DWORD error);
// A message box, owned by `owner`, naming the file the save tried and why it failed; the same text
// as a warning.
void TellSaveFailed(HWND owner, const SaveFailure& failure);
