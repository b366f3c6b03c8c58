// A save of the settings file as one step: the keys are written into a copy beside the file (its
// name with ".saving" appended), which then replaces the file in one rename. A save that is cut
// short (a crash, a failed write) leaves the file as it was; a copy such a save left behind is removed
// by the next one.
#pragma once

#include <functional>
#include <string>

// Writes with `writeKeys` (given the copy's path; false when a write failed) and replaces `target`
// with the result. False, with `target` untouched and no copy left, when any step fails.
bool ReplaceSettingsFile(const std::string& target, const std::function<bool(const char* copy)>& writeKeys);
