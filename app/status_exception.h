// The one exception type of a sequence of fallible steps: it carries the failing status, and is caught
// once at the end of the sequence.
#pragma once

#include <windows.h>

struct StatusException {
    HRESULT status;
};

// Raises a failing status as a StatusException; passes success through.
inline HRESULT ThrowIfFailed(HRESULT status)
{
    if (FAILED(status))
        throw StatusException{status};
    return status;
}
