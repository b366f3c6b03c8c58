// System metrics: the primary output's size.
#include "backend/display_backend.h"

int GetSystemMetrics(int index)
{
    const RECT primary = backend::TheBackend().PrimaryOutputRect();
    switch (index) {
    case SM_CXSCREEN:
        // An output from x 1920 to 4480 is 2560 wide; its position on the desktop drops out.
        return primary.right - primary.left;
    case SM_CYSCREEN:
        return primary.bottom - primary.top;
    default:
        return 0;
    }
}
