// Shell folders: the per-user application-data folder is $XDG_CONFIG_HOME, by default ~/.config.
#include <shlobj.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ConfigHome()
{
    if (const char* config = getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return config;
    const char* home = getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user && user->pw_dir ? user->pw_dir : "/tmp";
    }
    return std::string(home) + "/.config";
}

// Makes the folder and its missing parents (private to the user, as XDG asks).
bool MakeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

bool IsFolder(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE token, DWORD, LPSTR path)
{
    if (!path || token || (folder & ~CSIDL_FLAG_CREATE) != CSIDL_APPDATA)
        return E_INVALIDARG;
    path[0] = '\0';
    const std::string found = ConfigHome();
    if (found.size() >= MAX_PATH)
        return E_FAIL;
    if ((folder & CSIDL_FLAG_CREATE) && !MakeFolders(found))
        return E_FAIL;
    if (!IsFolder(found))
        return S_FALSE; // a valid folder that does not exist, as the ANSI function reports it
    std::memcpy(path, found.c_str(), found.size() + 1);
    return S_OK;
}
