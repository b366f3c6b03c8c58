// A profile (INI) file as the profile functions see it: its document, read from disk once and again
// only when the file changed since (another version on disk: replaced, resized or touched), as
// Windows keeps the profile file it used last. Files that are no regular file read as empty.
#pragma once

#include "ini/ini_document.h"

#include <functional>
#include <string>

namespace win32 {

// The document of the file at `path`: empty when the file is missing or cannot be read.
const ini::CIniDocument& ReadProfile(const std::string& path);

// Applies `edit` to the file's document; when it reports a change, replaces the file atomically with
// the new text in the file's own encoding. Returns 0 or the errno of the failed write (the file is
// then as it was).
int EditProfile(const std::string& path, const std::function<bool(ini::CIniDocument&)>& edit);

} // namespace win32
