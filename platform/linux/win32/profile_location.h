// Where a private-profile file is really read and written. A file whose folder (or which itself) this
// process cannot write is redirected, under the same file name, to $XDG_CONFIG_HOME/sparkdrift/
// (default ~/.config/sparkdrift/), as file virtualisation does for programs in protected folders.
#pragma once

#include <string>

namespace win32 {

// The per-user copy of `path` (the folder is not created here).
std::string RedirectedProfilePath(const std::string& path);

// Whether an error code says that this process lacks the rights to write.
bool IsLackOfRights(int error);

// False when this process lacks the rights to create or replace `path` in its folder (a missing
// folder is no such case: the write then fails as it should).
bool CanReplaceInPlace(const std::string& path);

// The file to read: the per-user copy when `path` cannot be replaced in place and the copy exists,
// else `path`.
std::string ProfileReadPath(const std::string& path);

// Creates the per-user folder (and its parents) as needed; 0 or an errno.
int CreateRedirectionFolder();

} // namespace win32
