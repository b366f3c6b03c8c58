// What of the back buffer changed since it was last shown, and what a clear to one colour really has
// to touch, on a grid of tiles: the back buffer keeps its picture between frames (a framebuffer of
// its own), so a frame that clears to black and draws a few sprites changed only the tiles under
// this frame's and the last frame's sprites, and the rest need be neither cleared nor sent.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace d3d9gl {

class DamageTracker {
public:
    static constexpr int kTileSize = 16;

    // A back buffer of this size whose picture is unknown: all of it to clear and to show.
    void Reset(int width, int height);
    // The picture is no longer known (it moved, or a swap discarded it).
    void ForgetPicture();
    // After a show that did not go through the tracker: the screen's pixels are not known to be the
    // back buffer's.
    void ForgetScreen() { m_screenKnown = false; }

    // A draw or a partial clear may have changed `rect` (back-buffer pixels, y down; clipped here).
    void MarkWritten(const RECT& rect);
    // A clear of the whole colour buffer to `color`: the rectangles (y down) that must really be
    // cleared, the rest already being that colour. The colour buffer is that colour everywhere
    // afterwards. Valid until the next call.
    const std::vector<RECT>& ClearWhole(D3DCOLOR color);

    // The rectangles (y down) whose pixels may differ from those last shown, and from now on the
    // screen shows the back buffer: all of it when the screen was not known. Valid until the next call.
    const std::vector<RECT>& TakeDamage();

private:
    // The marked tiles as rectangles: each row's runs of marked tiles, a run joined to the one above
    // it when both span the same columns.
    const std::vector<RECT>& Rectangles(const std::vector<uint8_t>& tiles);
    void Mark(std::vector<uint8_t>& tiles, const RECT& rect) const;

    int m_width = 0;
    int m_height = 0;
    int m_columns = 0;
    int m_rows = 0;
    // Tiles drawn over since the last whole clear (only while m_uniform holds a colour).
    std::vector<uint8_t> m_written;
    // Tiles changed since the last TakeDamage.
    std::vector<uint8_t> m_changed;
    // The colour of every pixel outside m_written; none when that is not known.
    std::optional<D3DCOLOR> m_uniform;
    bool m_screenKnown = false;
    // Kept from frame to frame so that a steady frame allocates nothing.
    std::vector<RECT> m_rectangles;
    std::vector<size_t> m_open; // rectangles that end on the row above, left to right
    std::vector<size_t> m_next;
};

} // namespace d3d9gl
