// Input and dialog events: the base host leaves every message to the framework and ignores keys and
// dialog events; the modes override what they react to.
#include "host/saver_host.h"

LRESULT CSaverHost::HandleMessage(HWND, UINT, WPARAM, LPARAM, bool*)
{
    return 0;
}

void CSaverHost::HandleKey(UINT, bool, bool) {}

void CSaverHost::HandleDialogEvent(UINT, int, CDXUTControl*) {}

void CSaverHost::KeepUsedKeyFromFramework(UINT message, bool usedByDialog, bool* noFurtherProcessing)
{
    const bool isKey = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
    if (isKey && usedByDialog)
        *noFurtherProcessing = true;
}
