/*
 * Translates X keysyms to Win32 virtual-key codes: contiguous ranges by offset arithmetic, the
 * rest through a table scanned in order. The main lookup folds left and right modifiers into one
 * generic code, so a second table keeps the side. Two predicates look at the keysym itself,
 * because the virtual key no longer tells the keypad's Enter or arrows from the main ones.
 */
#include "win32/virtual_keys.h"

#include <X11/keysym.h>

namespace win32 {

namespace {

struct KeyMapping {
    KeySym keysym;
    UINT virtualKey;
};

// Several keysyms may share a virtual key, but the first match wins, so a second entry for the
// same keysym would have no effect. The punctuation entries are unshifted symbols of a US layout:
// XK_semicolon is found, XK_colon gives 0.
constexpr KeyMapping kKeyMappings[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_Pause, VK_PAUSE},
    {XK_Break, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Print, VK_SNAPSHOT},
    {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_Menu, VK_APPS},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Separator, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Home, VK_HOME},
    {XK_KP_End, VK_END},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Begin, 0x0C /* VK_CLEAR */},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
};

// AltGr, which many layouts send as XK_ISO_Level3_Shift, counts as the right Alt.
constexpr KeyMapping kSidedMappings[] = {
    {XK_Shift_L, VK_LSHIFT},   {XK_Shift_R, VK_RSHIFT},        {XK_Control_L, VK_LCONTROL},
    {XK_Control_R, VK_RCONTROL}, {XK_Alt_L, VK_LMENU},         {XK_Meta_L, VK_LMENU},
    {XK_Alt_R, VK_RMENU},      {XK_ISO_Level3_Shift, VK_RMENU}, {XK_Meta_R, VK_RMENU},
};

} // namespace

UINT VirtualKeyFromKeysym(KeySym keysym)
{
    // Both letter cases give the capital's code: XK_c and XK_C become 'A' + 2 = 0x43.
    if (keysym >= XK_a && keysym <= XK_z)
        return static_cast<UINT>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return static_cast<UINT>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return static_cast<UINT>('0' + (keysym - XK_0));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<UINT>(VK_NUMPAD0 + (keysym - XK_KP_0));
    // Function keys are consecutive on both sides: XK_F5 gives VK_F1 + 4 = 0x74.
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return static_cast<UINT>(VK_F1 + (keysym - XK_F1));
    for (const KeyMapping& mapping : kKeyMappings)
        if (mapping.keysym == keysym)
            return mapping.virtualKey;
    return 0;
}

UINT SidedVirtualKeyFromKeysym(KeySym keysym)
{
    for (const KeyMapping& mapping : kSidedMappings)
        if (mapping.keysym == keysym)
            return mapping.virtualKey;
    return 0;
}

bool IsExtendedKeysym(KeySym keysym)
{
    // The keypad's own navigation keysyms are left out on purpose of the flag: XK_Home and
    // XK_KP_Home both map to VK_HOME, and only the first is extended.
    switch (keysym) {
    case XK_Insert:
    case XK_Delete:
    case XK_Home:
    case XK_End:
    case XK_Prior:
    case XK_Next:
    case XK_Left:
    case XK_Right:
    case XK_Up:
    case XK_Down:
    case XK_Control_R:
    case XK_Alt_R:
    case XK_ISO_Level3_Shift:
    case XK_KP_Enter:
    case XK_KP_Divide:
    case XK_Num_Lock:
    case XK_Print:
    case XK_Super_L:
    case XK_Super_R:
    case XK_Menu:
        return true;
    default:
        return false;
    }
}

// The range holds the keypad's digits, operators and Enter as well as its navigation forms, so a
// key qualifies with Num Lock on or off; XK_Num_Lock itself lies just below it.
bool IsKeypadKeysym(KeySym keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_Equal; }

} // namespace win32
