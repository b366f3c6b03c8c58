// Shell path helpers: plain string operations on '/'- or '\\'-separated paths.
#include <shlwapi.h>

#include <cstring>

namespace {

constexpr size_t kPathBufferSize = 1024;

// The extension of the last path component: its last '.' with no separator or blank after it; the
// terminator when there is none. A '.' in a folder name is therefore no extension.
char* FindExtension(char* path)
{
    char* extension = nullptr;
    char* end = path;
    for (; *end; ++end) {
        if (*end == '/' || *end == '\\' || *end == ' ')
            extension = nullptr;
        else if (*end == '.')
            extension = end;
    }
    return extension ? extension : end;
}

} // namespace

void PathRemoveExtensionA(LPSTR path)
{
    if (path)
        *FindExtension(path) = '\0';
}

BOOL PathAddExtensionA(LPSTR path, LPCSTR extension)
{
    if (!path)
        return FALSE;
    const char* added = extension ? extension : ".exe";
    const size_t length = strlen(path);
    if (length + strlen(added) >= kPathBufferSize)
        return FALSE;
    strcpy(path + length, added);
    return TRUE;
}
