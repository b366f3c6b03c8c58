// Whole-file reads and atomic replacement of a file's contents.
#pragma once

#include <optional>
#include <string>

namespace win32 {

// The file's bytes; nullopt (with errno set) when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes `contents` to a temporary file in the same folder, flushes it to disk and renames it over
// `path`, so the file is either the old one or the new one, never a part. Keeps an existing file's
// permission bits (a new one gets 0666 less the umask) and writes through a symbolic link to its
// target. Returns 0 or the errno of the failing step; on failure the old file is untouched and no
// temporary file is left.
int ReplaceFileAtomically(const std::string& path, const std::string& contents);

} // namespace win32
