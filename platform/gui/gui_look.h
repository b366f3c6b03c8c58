// The controls' colours: translucent faces over the running animation, white text, a lighter face under
// the pointer and a darker one while pressed.
#pragma once

#include <d3d9.h>

namespace gui::look {

constexpr D3DCOLOR kText = D3DCOLOR_ARGB(0xFF, 0xFF, 0xFF, 0xFF);
constexpr D3DCOLOR kTextShadow = D3DCOLOR_ARGB(0xA0, 0x00, 0x00, 0x00);

constexpr D3DCOLOR kFace = D3DCOLOR_ARGB(0xC0, 0x34, 0x46, 0x6C);
constexpr D3DCOLOR kFaceHover = D3DCOLOR_ARGB(0xD8, 0x4A, 0x66, 0x9C);
constexpr D3DCOLOR kFacePressed = D3DCOLOR_ARGB(0xE0, 0x22, 0x2E, 0x4A);
constexpr D3DCOLOR kBorder = D3DCOLOR_ARGB(0xC0, 0x8C, 0x9C, 0xC0);
constexpr D3DCOLOR kBorderFocus = D3DCOLOR_ARGB(0xFF, 0xF0, 0xF4, 0xFF);

constexpr D3DCOLOR kArrow = D3DCOLOR_ARGB(0xFF, 0xE8, 0xEC, 0xF8);
constexpr D3DCOLOR kListBackground = D3DCOLOR_ARGB(0xF0, 0x1A, 0x22, 0x36);
constexpr D3DCOLOR kListHighlight = D3DCOLOR_ARGB(0xFF, 0x4A, 0x66, 0x9C);

constexpr D3DCOLOR kTrack = D3DCOLOR_ARGB(0xC0, 0x50, 0x5C, 0x78);
constexpr D3DCOLOR kTrackFilled = D3DCOLOR_ARGB(0xE0, 0x78, 0x9C, 0xDC);

constexpr int kTextInset = 4; // left margin of text inside boxes

} // namespace gui::look
