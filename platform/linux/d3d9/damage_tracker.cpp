/*
 * Tracks changes to the back buffer with one byte per tile in two grids. MarkWritten feeds both:
 * m_written limits the next clear to the same colour, and m_changed limits the next show.
 * ClearWhole empties the first and adds to the second, TakeDamage empties the second. Both return
 * the shared m_rectangles, so a result must be used before the next call to either.
 */
#include "d3d9/damage_tracker.h"

#include <algorithm>

namespace d3d9gl {

void DamageTracker::Reset(int width, int height)
{
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // Rounded up so that a partial tile counts: a width of 100 gives 7 columns, the last 4 pixels
    // wide.
    m_columns = (m_width + kTileSize - 1) / kTileSize;
    m_rows = (m_height + kTileSize - 1) / kTileSize;
    m_written.assign(static_cast<size_t>(m_columns) * m_rows, 0);
    m_changed.assign(m_written.size(), 0);
    ForgetPicture();
    ForgetScreen();
}

void DamageTracker::ForgetPicture()
{
    m_uniform.reset();
    std::fill(m_changed.begin(), m_changed.end(), 1);
}

void DamageTracker::Mark(std::vector<uint8_t>& tiles, const RECT& rect) const
{
    const LONG left = std::max<LONG>(rect.left, 0), top = std::max<LONG>(rect.top, 0);
    const LONG right = std::min<LONG>(rect.right, m_width), bottom = std::min<LONG>(rect.bottom, m_height);
    if (right <= left || bottom <= top)
        return;
    // Right and bottom are exclusive, hence the - 1: x from 10 to 33 marks columns 0 to 2, but 10
    // to 32 only 0 and 1.
    for (LONG row = top / kTileSize; row <= (bottom - 1) / kTileSize; ++row) {
        uint8_t* line = tiles.data() + static_cast<size_t>(row) * m_columns;
        std::fill(line + left / kTileSize, line + (right - 1) / kTileSize + 1, 1);
    }
}

void DamageTracker::MarkWritten(const RECT& rect)
{
    Mark(m_changed, rect);
    if (m_uniform)
        Mark(m_written, rect);
}

const std::vector<RECT>& DamageTracker::ClearWhole(D3DCOLOR color)
{
    // An empty m_uniform equals no colour, so an unknown picture is cleared whole.
    if (m_uniform == color) {
        Rectangles(m_written);
        // Clearing drawn tiles changes them on screen too, so they also count as damage.
        for (size_t i = 0; i < m_written.size(); ++i)
            m_changed[i] |= m_written[i];
    } else {
        m_rectangles.assign(1, RECT{0, 0, m_width, m_height});
        std::fill(m_changed.begin(), m_changed.end(), 1);
    }
    std::fill(m_written.begin(), m_written.end(), 0);
    m_uniform = color;
    return m_rectangles;
}

const std::vector<RECT>& DamageTracker::TakeDamage()
{
    if (!m_screenKnown)
        std::fill(m_changed.begin(), m_changed.end(), 1);
    Rectangles(m_changed);
    std::fill(m_changed.begin(), m_changed.end(), 0);
    m_screenKnown = true;
    return m_rectangles;
}

const std::vector<RECT>& DamageTracker::Rectangles(const std::vector<uint8_t>& tiles)
{
    m_rectangles.clear();
    m_open.clear();
    for (int row = 0; row < m_rows; ++row) {
        const uint8_t* line = tiles.data() + static_cast<size_t>(row) * m_columns;
        const LONG top = row * kTileSize, bottom = std::min(top + kTileSize, m_height);
        m_next.clear();
        size_t above = 0;
        for (int column = 0; column < m_columns;) {
            if (!line[column]) {
                ++column;
                continue;
            }
            const LONG left = column * kTileSize;
            while (column < m_columns && line[column])
                ++column;
            const LONG right = std::min(column * kTileSize, m_width);
            // Runs and open rectangles are both ordered left to right, so one forward pass finds
            // each match.
            while (above < m_open.size() && m_rectangles[m_open[above]].left < left)
                ++above;
            if (above < m_open.size() && m_rectangles[m_open[above]].left == left &&
                m_rectangles[m_open[above]].right == right) {
                // Columns 2 and 3 marked in rows 0 and 1 thus give the single rectangle {32, 0,
                // 64, 32}.
                m_rectangles[m_open[above]].bottom = bottom;
                m_next.push_back(m_open[above++]);
            } else {
                m_rectangles.push_back(RECT{left, top, right, bottom});
                m_next.push_back(m_rectangles.size() - 1);
            }
        }
        // Rectangles not extended on this row drop out here and can no longer grow.
        m_open.swap(m_next);
    }
    return m_rectangles;
}

} // namespace d3d9gl
