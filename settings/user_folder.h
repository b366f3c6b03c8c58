// The user's own folder for the settings file, in the application-data folder: %APPDATA%\Sparkdrift on
// Windows, $XDG_CONFIG_HOME/sparkdrift on Linux. One implementation per system (linux/, windows/).
#pragma once

#include <string>

// The folder's path in a form the ANSI file and profile functions can open, made (with the folders
// above it) when `create` is set; empty when it does not exist or cannot be had.
std::string UserSettingsFolder(bool create);
