// System metrics: the primary output's size.
#include "win32/x_display.h"

int GetSystemMetrics(int index)
{
    const RECT primary = xwin::PrimaryOutputRect();
    switch (index) {
    case SM_CXSCREEN:
        // The difference of the edges, since the output need not start at 0: 1920 to 3840 gives
        // 1920.
        return primary.right - primary.left;
    case SM_CYSCREEN:
        return primary.bottom - primary.top;
    default:
        return 0;
    }
}
