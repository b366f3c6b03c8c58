#include "win32/atomic_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

// How many links a chain may have, as the kernel allows when it follows them.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

long long Nanoseconds(const timespec& time) { return time.tv_sec * 1000000000LL + time.tv_nsec; }

FileVersion VersionOf(const struct stat& status)
{
    return FileVersion{status.st_dev, status.st_ino, status.st_size, Nanoseconds(status.st_mtim),
                       Nanoseconds(status.st_ctim)};
}

// Where the chain of symbolic links from `path` ends: `path` itself when it is no link, and the
// name a link points to even when nothing is there. ELOOP for a chain that does not end.
std::optional<std::string> EndOfLinks(std::string path)
{
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        std::vector<char> target(PATH_MAX);
        const ssize_t length = readlink(path.c_str(), target.data(), target.size() - 1);
        if (length < 0)
            return std::nullopt;
        const std::string next(target.data(), static_cast<size_t>(length));
        path = !next.empty() && next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    errno = ELOOP;
    return std::nullopt;
}

mode_t ModeForReplacement(const std::string& path, std::optional<mode_t> mode)
{
    if (mode)
        return *mode & 07777;
    struct stat status {};
    if (stat(path.c_str(), &status) == 0)
        return status.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

int WriteAll(int fd, const std::string& contents)
{
    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += static_cast<size_t>(n);
    }
    return 0;
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Our temporary files for `fileName` are named ".fileName." and a suffix of 8 hexadecimal digits
// (unnamed files linked in for the moment of the rename) or of 6 letters and digits (mkostemp's).
constexpr size_t kLinkedSuffixLength = 8;
constexpr size_t kNamedSuffixLength = 6;

std::string TemporaryPrefix(const std::string& fileName) { return "." + fileName + "."; }

// A name in `folder` for the moment between linking a new file in and renaming it over the target.
std::string TemporaryName(const std::string& folder, const std::string& fileName)
{
    static std::mt19937 random{std::random_device{}()};
    char suffix[kLinkedSuffixLength + 1];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    return folder + "/" + TemporaryPrefix(fileName) + suffix;
}

bool IsTemporaryName(const std::string& name, const std::string& prefix)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string suffix = name.substr(prefix.size());
    if (suffix.size() != kLinkedSuffixLength && suffix.size() != kNamedSuffixLength)
        return false;
    for (const char c : suffix)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Removes what a process killed while it wrote `fileName` in `folder` left behind.
void RemoveStaleTemporaries(const std::string& folder, const std::string& fileName)
{
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return;
    const std::string prefix = TemporaryPrefix(fileName);
    while (const dirent* entry = readdir(directory)) {
        if (IsTemporaryName(entry->d_name, prefix))
            unlinkat(dirfd(directory), entry->d_name, 0);
    }
    closedir(directory);
}

// A new file in `folder` that has no name yet (O_TMPFILE); -1 when the file system cannot make one.
int OpenUnnamedFile(const std::string& folder)
{
    return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

// Gives the unnamed file `fd` the name `name`.
int LinkUnnamedFile(int fd, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    const int error = errno;
    // Without /proc the descriptor itself can be linked (this needs CAP_DAC_READ_SEARCH).
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    return error;
}

// A new file named in `folder`, for file systems that cannot make unnamed ones; `name` receives its name.
int OpenNamedTemporaryFile(const std::string& folder, const std::string& fileName, std::string* name)
{
    *name = folder + "/" + TemporaryPrefix(fileName) + "XXXXXX";
    return mkostemp(name->data(), O_CLOEXEC);
}

// Writes, flushes and names the new file's contents, then renames it over `target`.
int WriteAndReplace(int fd, const std::string& contents, const std::string& target, mode_t mode,
                    std::string* temporary, bool unnamed)
{
    if (int error = WriteAll(fd, contents))
        return error;
    if (fchmod(fd, mode) != 0 || fsync(fd) != 0)
        return errno;
    if (unnamed) {
        const std::string folder = FolderOf(target), fileName = FileNameOf(target);
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            *temporary = TemporaryName(folder, fileName);
            error = LinkUnnamedFile(fd, *temporary);
        }
        if (error) {
            temporary->clear();
            return error;
        }
    }
    return rename(temporary->c_str(), target.c_str()) == 0 ? 0 : errno;
}

} // namespace

std::optional<FileContents> ReadRegularFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    FileContents contents;
    struct stat status {};
    int error = 0;
    if (fstat(fd, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = EACCES;
    std::vector<char> chunk(65536);
    while (!error) {
        const ssize_t n = read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        else if (n == 0)
            break;
        else
            contents.bytes.append(chunk.data(), static_cast<size_t>(n));
    }
    close(fd);
    if (error) {
        errno = error;
        return std::nullopt;
    }
    contents.version = VersionOf(status);
    contents.mode = status.st_mode & 07777;
    return contents;
}

std::optional<FileVersion> RegularFileVersion(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return VersionOf(status);
}

int ReplaceFileAtomically(const std::string& path, const std::string& contents, FileVersion* written,
                          std::optional<mode_t> mode)
{
    const std::optional<std::string> end = EndOfLinks(path);
    if (!end)
        return errno;
    const std::string& target = *end;
    struct stat status {};
    if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return EACCES; // a device, FIFO or folder is never replaced
    const std::string folder = FolderOf(target);
    RemoveStaleTemporaries(folder, FileNameOf(target));
    std::string temporary;
    bool unnamed = true;
    int fd = OpenUnnamedFile(folder);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        unnamed = false;
        fd = OpenNamedTemporaryFile(folder, FileNameOf(target), &temporary);
    }
    if (fd < 0)
        return errno;
    int error = WriteAndReplace(fd, contents, target, ModeForReplacement(target, mode), &temporary, unnamed);
    if (!error && written && fstat(fd, &status) == 0)
        *written = VersionOf(status);
    if (close(fd) != 0 && !error)
        error = errno;
    if (error) {
        if (!temporary.empty())
            unlink(temporary.c_str());
        return error;
    }
    SyncFolder(folder);
    return 0;
}

int CreateFileAtomically(const std::string& path, const std::string& contents, mode_t mode)
{
    const std::string folder = FolderOf(path);
    int fd = OpenUnnamedFile(folder);
    const bool unnamed = fd >= 0;
    if (!unnamed && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int error = WriteAll(fd, contents);
    if (!error && (fchmod(fd, mode & 07777) != 0 || fsync(fd) != 0))
        error = errno;
    // linkat never replaces: a file that appeared at `path` meanwhile fails the copy with EEXIST.
    if (!error && unnamed)
        error = LinkUnnamedFile(fd, path);
    if (close(fd) != 0 && !error)
        error = errno;
    if (error) {
        if (!unnamed && error != EEXIST)
            unlink(path.c_str());
        return error;
    }
    SyncFolder(folder);
    return 0;
}

} // namespace win32
