/*
 * Turns a key press or release into a win32::KeyEvent by querying the xkb state and its keymap,
 * changing neither.
 */
#include "wayland/xkb_keys.h"

namespace wl {

namespace {

// Characters beyond Latin-1 are not typed: X's Latin-1 lookup gives none for them either.
std::string TextOf(xkb_state* state, xkb_keycode_t keycode)
{
    const uint32_t character = xkb_state_key_get_utf32(state, keycode);
    // Zero means no character; the upper bound makes the rest fit one byte, so U+00E9 becomes the
    // single byte 0xE9, not UTF-8.
    if (character == 0 || character > 0xFF)
        return {};
    return std::string(1, static_cast<char>(character));
}

} // namespace

win32::KeyEvent KeyEventOf(xkb_state* state, uint32_t key, bool down)
{
    const xkb_keycode_t keycode = key + 8;
    xkb_keymap* keymap = xkb_state_get_keymap(state);
    const xkb_keysym_t* unshifted = nullptr;
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state, keycode);
    // Level 0 leaves Shift out but keeps the layout in force: Shift+A gives `a` here, `A` below.
    // The keymap owns the array.
    const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, 0, &unshifted);
    // The Alt query gives -1 when the keymap lacks that modifier, hence `> 0`.
    return win32::KeyEvent{down,
                           xkb_state_key_get_one_sym(state, keycode),
                           count > 0 ? unshifted[0] : XKB_KEY_NoSymbol,
                           keycode,
                           xkb_state_mod_name_is_active(state, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0,
                           down ? TextOf(state, keycode) : std::string()};
}

} // namespace wl
