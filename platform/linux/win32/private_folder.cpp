/*
 * Opens a candidate folder first and judges it afterwards through the descriptor, so the folder
 * that passes is the one handed back even if its path is renamed meanwhile. The runtime folder is
 * tried first, and its problem text is dropped when the per-user temporary folder is tried
 * instead. A result carries either an open descriptor or a problem text.
 */
#include "win32/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

PrivateFolder Checked(const std::string& path)
{
    PrivateFolder folder;
    folder.path = path;
    // O_NOFOLLOW refuses a link only as the last component; links earlier in the path are still
    // followed.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (fd < 0) {
        folder.problem = errno == ELOOP || errno == ENOTDIR ? "not a directory (or a symbolic link)"
                                                           : std::strerror(errno);
        return folder;
    }
    if (fstat(fd, &status) != 0)
        folder.problem = std::strerror(errno);
    else
        folder.problem = PrivateFolderProblem(status.st_mode, status.st_uid, geteuid());
    if (!folder.problem.empty()) {
        close(fd);
        return folder;
    }
    folder.fd = fd;
    return folder;
}

std::string TemporaryFolder()
{
    const char* temp = std::getenv("TMPDIR");
    return temp && temp[0] == '/' ? temp : "/tmp";
}

} // namespace

std::string PrivateFolderProblem(unsigned mode, unsigned owner, unsigned uid)
{
    if (!S_ISDIR(mode))
        return "not a directory";
    if (owner != uid)
        return "owned by user " + std::to_string(owner) + ", not by this user (" + std::to_string(uid) + ")";
    // One group or other bit is enough to refuse: 0750 is reported as "mode 750".
    if ((mode & (S_IRWXG | S_IRWXO)) != 0)
        return "open to other users (mode " + std::to_string((mode >> 6) & 7) + std::to_string((mode >> 3) & 7) +
               std::to_string(mode & 7) + ")";
    return {};
}

PrivateFolder OpenPrivateFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        PrivateFolder folder = Checked(runtime);
        if (folder.fd >= 0)
            return folder;
    }
    const std::string own = TemporaryFolder() + "/sparkdrift-" + std::to_string(geteuid());
    // EEXIST is no failure: the folder may stem from an earlier run, and Checked decides whether
    // it is usable.
    if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
        PrivateFolder folder;
        folder.path = own;
        folder.problem = std::strerror(errno);
        return folder;
    }
    return Checked(own);
}

} // namespace win32
