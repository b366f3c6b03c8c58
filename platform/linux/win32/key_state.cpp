// GetKeyState from the tracked key and button state.
#include "win32/key_state.h"

#include <array>

namespace win32 {

namespace {

constexpr BYTE kDown = 0x80;
constexpr BYTE kToggled = 0x01;

std::array<BYTE, 256> g_keys{};

struct SidedPair {
    UINT generic;
    UINT left;
    UINT right;
};

constexpr SidedPair kSidedPairs[] = {
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
    {VK_MENU, VK_LMENU, VK_RMENU},
};

} // namespace

void SetKeyDown(UINT virtualKey, bool down)
{
    BYTE& key = g_keys[virtualKey & 0xFF];
    // Only the change from up to down flips the toggle bit, so auto-repeat leaves it alone. From
    // 0x00 a press gives 0x81, the release 0x01, the next press 0x80 and its release 0x00.
    if (down && !(key & kDown))
        key ^= kToggled;
    key = down ? (key | kDown) : (key & ~kDown);
    for (const SidedPair& pair : kSidedPairs) {
        if (virtualKey != pair.left && virtualKey != pair.right)
            continue;
        BYTE& generic = g_keys[pair.generic];
        // The generic key is down while either side is. With both Shift keys held, releasing
        // VK_LSHIFT keeps VK_SHIFT down, and pressing the second side does not flip the generic
        // toggle bit again.
        const bool anyDown = (g_keys[pair.left] & kDown) || (g_keys[pair.right] & kDown);
        if (anyDown && !(generic & kDown))
            generic ^= kToggled;
        generic = anyDown ? (generic | kDown) : (generic & ~kDown);
    }
}

bool IsKeyDown(UINT virtualKey) { return (g_keys[virtualKey & 0xFF] & kDown) != 0; }

} // namespace win32

// Bit 15: down; bit 0: toggled (by each press).
SHORT GetKeyState(int virtualKey)
{
    const BYTE key = win32::g_keys[static_cast<UINT>(virtualKey) & 0xFF];
    return static_cast<SHORT>(((key & win32::kDown) ? 0x8000 : 0) | (key & win32::kToggled));
}
