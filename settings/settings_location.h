// Which settings file a Load reads and a Save writes. The file lives beside the program
// (GetSettingsFilePath); when the program's folder cannot be written (a saver installed for every
// user, for example in System32 or /usr/libexec), the file of the same name in the user's own
// application-data folder takes its place: %APPDATA%\Sparkdrift on Windows,
// $XDG_CONFIG_HOME/sparkdrift on Linux. Decided anew on every call.
#pragma once

#include <string>

// The file to read: beside the program when its folder can be written; otherwise the user's copy once
// it exists, else the one beside the program.
std::string SettingsFileToRead();
// The file to write: beside the program when its folder can be written; otherwise the user's copy,
// its folder made when missing and, the first time, the file beside the program copied there so that
// what else it holds is kept. Empty when neither can be had.
std::string SettingsFileToWrite();
