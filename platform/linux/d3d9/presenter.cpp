/*
 * Fits a picture into a window with integer arithmetic, blackens what it leaves free and blits the
 * back buffer into the rest. PresentScaled takes the rectangle from AspectFitRect, lets ClearBars
 * prepare the default framebuffer and then blits, relying on the draw binding and scissor state
 * that ClearBars leaves behind.
 */
#include "d3d9/presenter.h"

#include <cstdint>

namespace d3d9gl {

RECT AspectFitRect(int sourceWidth, int sourceHeight, int destWidth, int destHeight)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 || destHeight <= 0)
        return RECT{0, 0, 0, 0};
    // The products are taken in 64 bits because two int sides multiplied can overflow 32.
    const int64_t sw = sourceWidth, sh = sourceHeight, dw = destWidth, dh = destHeight;
    int64_t width = dw, height = dh;
    // Cross-multiplying compares the aspects without division. For 640 x 480 in 1920 x 1080,
    // 921600 > 691200, so the width becomes 1440 (rounded to nearest) and left is 240.
    if (dw * sh > dh * sw)
        width = (dh * sw * 2 + sh) / (sh * 2); // the destination is wider: bars left and right
    else
        height = (dw * sh * 2 + sw) / (sw * 2); // taller (or equal): bars top and bottom
    const LONG left = static_cast<LONG>((dw - width) / 2);
    const LONG bottom = static_cast<LONG>((dh - height) / 2);
    return RECT{left, bottom, static_cast<LONG>(left + width), static_cast<LONG>(bottom + height)};
}

RECT PictureRect(int sourceWidth, int sourceHeight, int destWidth, int destHeight)
{
    // Flipping swaps the roles of top and bottom. With an odd spare row the bars differ: 1920 x
    // 1080 in 800 x 601 fits at 75 to 525 upward, which is 76 to 526 downward.
    const RECT fit = AspectFitRect(sourceWidth, sourceHeight, destWidth, destHeight);
    return RECT{fit.left, destHeight - fit.bottom, fit.right, destHeight - fit.top};
}

void ClearBars(const RECT& picture, int destWidth, int destHeight)
{
    // Bars left and right, or below and above (GL window coordinates, y up).
    const RECT bars[] = {{0, 0, picture.left, destHeight},
                         {picture.right, 0, destWidth, destHeight},
                         {picture.left, 0, picture.right, picture.top},
                         {picture.left, picture.bottom, picture.right, destHeight}};
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    // glClear obeys the colour mask, so a mask left by earlier drawing would keep channels of the
    // old picture.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    for (const RECT& bar : bars) {
        // Skips sides without a bar. An all-zero picture makes the second bar cover the whole
        // window.
        if (bar.right <= bar.left || bar.bottom <= bar.top)
            continue;
        glScissor(bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void PresentScaled(GLuint source, int sourceWidth, int sourceHeight, int destWidth, int destHeight)
{
    const RECT fit = AspectFitRect(sourceWidth, sourceHeight, destWidth, destHeight);
    // Must come before the blit, which writes to the draw framebuffer bound in there and would be
    // cut by an enabled scissor test.
    ClearBars(fit, destWidth, destHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    const bool sameSize = fit.right - fit.left == sourceWidth && fit.bottom - fit.top == sourceHeight;
    glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, fit.left, fit.top, fit.right, fit.bottom,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
}

} // namespace d3d9gl
