// Whole-file reads of regular files and atomic replacement of a file's contents.
#pragma once

#include <optional>
#include <string>

#include <sys/types.h>

namespace win32 {

// One version of a file on disk: a replaced or rewritten file has another.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNanoseconds = 0;
    long long changedNanoseconds = 0;
    bool operator==(const FileVersion&) const = default;
};

struct FileContents {
    std::string bytes;
    FileVersion version;
    mode_t mode = 0; // permission bits
};

// The bytes of the regular file at `path` (links followed) and the version they were read from;
// nullopt with errno set when it cannot be read. Opening never blocks (a FIFO is no regular file),
// and anything but a regular file (FIFO, device, folder) is refused with EACCES.
std::optional<FileContents> ReadRegularFile(const std::string& path);

// The version of the regular file at `path` now; nullopt when there is none.
std::optional<FileVersion> RegularFileVersion(const std::string& path);

// Writes `contents` to a new unnamed file in the same folder, flushes it to disk, and links it into
// place over `path`, so the file is either the old one or the new one, never a part, and a crash leaves
// no temporary file behind. A symbolic link is written through to where its chain ends when that is a
// regular file or nothing; a link to anything else, or a `path` that is no regular file, fails with
// EACCES and nothing is touched. The new file has the permission bits `mode`, else the existing file's
// (a new one gets 0666 less the umask). Returns 0 (and the new file's version in `written`) or the errno
// of the failing step; on failure the old file is untouched. Temporary files of ours for `path` that an
// earlier process left behind (killed in the instant between naming and renaming one) are removed.
int ReplaceFileAtomically(const std::string& path, const std::string& contents, FileVersion* written = nullptr,
                          std::optional<mode_t> mode = std::nullopt);

// Writes `contents` to a new file at `path`, which must not exist yet (EEXIST when it does, also when
// it appears meanwhile), with the permission bits `mode`. The file appears whole and flushed or not at
// all, under its own name only: a process killed while it writes leaves nothing behind.
int CreateFileAtomically(const std::string& path, const std::string& contents, mode_t mode);

} // namespace win32
