// A file of the build named in the form the running system takes. The Windows build's tests run under
// Wine, which shows the build machine's files on drive Z:; the build names them by their Linux paths.
#pragma once

#include <string>

inline std::string BuildPath(std::string path)
{
#ifdef _WIN32
    if (!path.empty() && path[0] == '/')
        path = "Z:" + path;
    for (char& c : path)
        if (c == '/')
            c = '\\';
#endif
    return path;
}
