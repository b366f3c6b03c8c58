/*
 * Probes the current rights to decide whether a profile path is used as it stands or swapped for a
 * per-user copy that keeps only its last component. ProfileReadPath asks CanReplaceInPlace first
 * and looks for the copy only after a refusal. Nothing is cached, so each call sees the rights and
 * environment of that moment.
 */
#include "win32/profile_location.h"

#include <cerrno>
#include <cstdlib>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32 {

namespace {

std::string ConfigHome()
{
    // A relative value is ignored, as the XDG base directory rules ask.
    if (const char* config = getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return config;
    const char* home = getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user && user->pw_dir ? user->pw_dir : "/tmp";
    }
    return std::string(home) + "/.config";
}

std::string RedirectionFolder() { return ConfigHome() + "/sparkdrift"; }

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool Exists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

} // namespace

std::string RedirectedProfilePath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return RedirectionFolder() + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

bool IsLackOfRights(int error) { return error == EACCES || error == EPERM || error == EROFS; }

bool CanReplaceInPlace(const std::string& path)
{
    if (access(FolderOf(path).c_str(), W_OK | X_OK) != 0)
        return !IsLackOfRights(errno);
    // A file that does not exist yet needs only the folder's rights; an existing one must be
    // writable too.
    return !Exists(path) || access(path.c_str(), W_OK) == 0 || !IsLackOfRights(errno);
}

std::string ProfileReadPath(const std::string& path)
{
    if (CanReplaceInPlace(path))
        return path;
    const std::string redirected = RedirectedProfilePath(path);
    return Exists(redirected) ? redirected : path;
}

int CreateRedirectionFolder()
{
    const std::string folder = RedirectionFolder();
    for (size_t slash = 1; slash != std::string::npos;) {
        // Each round makes one more level, parents first. At the last one find gives npos, so
        // substr returns the whole folder and the loop ends after creating it.
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

} // namespace win32
