// Shell path helpers: plain string operations on '/'- or '\\'-separated paths.
#include <shlwapi.h>

#include <cstring>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The extension of the last path component: its last '.' with no separator or blank after it; the
// terminator when there is none. A '.' in a folder name is therefore no extension.
char* FindExtension(char* path)
{
    char* extension = nullptr;
    char* end = path;
    for (; *end; ++end) {
        if (IsSeparator(*end) || *end == ' ')
            extension = nullptr;
        else if (*end == '.')
            extension = end;
    }
    return extension ? extension : end;
}

} // namespace

LPSTR PathFindFileNameA(LPCSTR path)
{
    if (!path)
        return nullptr;
    const char* name = path;
    for (const char* c = path; *c; ++c) {
        if (IsSeparator(*c) && c[1])
            name = c + 1;
    }
    return const_cast<LPSTR>(name);
}

void PathRemoveExtensionA(LPSTR path)
{
    if (path)
        *FindExtension(path) = '\0';
}

BOOL PathAddExtensionA(LPSTR path, LPCSTR extension)
{
    if (!path || *FindExtension(path))
        return FALSE;
    const char* added = extension ? extension : ".exe";
    const size_t length = strlen(path);
    if (length + strlen(added) >= MAX_PATH)
        return FALSE;
    strcpy(path + length, added);
    return TRUE;
}

BOOL PathAppendA(LPSTR path, LPCSTR more)
{
    if (!path || !more)
        return FALSE;
    while (IsSeparator(*more))
        ++more;
    size_t length = strlen(path);
    const bool needsSeparator = length > 0 && !IsSeparator(path[length - 1]) && *more;
    if (length + (needsSeparator ? 1 : 0) + strlen(more) >= MAX_PATH)
        return FALSE;
    if (needsSeparator)
        path[length++] = '/';
    strcpy(path + length, more);
    return TRUE;
}
