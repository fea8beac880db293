// The classic raised 3-D look shared by buttons and scroll-bar parts.
#pragma once
#include <tk/drawing.h>

#include "core/geometry.h"
#include "raster/surface.h"

namespace tk {

// Classic 3-D edges of buttons and frames.
constexpr TColor clBtnHighlight = 0xFFFFFF;
constexpr TColor clBtnShadow = 0x808080;
constexpr TColor cl3DDkShadow = 0x404040;

// Fills `r` with the button face and draws raised edges: light top-left, dark bottom-right.
inline void DrawRaisedBox(Surface& s, const Rect& r) {
  s.fill(r, ToPixel(clBtnFace));
  if (r.width() < 2 || r.height() < 2) return;
  s.fill({r.left, r.top, r.right - 1, r.top + 1}, ToPixel(clBtnHighlight));
  s.fill({r.left, r.top, r.left + 1, r.bottom - 1}, ToPixel(clBtnHighlight));
  s.fill({r.left, r.bottom - 1, r.right, r.bottom}, ToPixel(cl3DDkShadow));
  s.fill({r.right - 1, r.top, r.right, r.bottom}, ToPixel(cl3DDkShadow));
  s.fill({r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, ToPixel(clBtnShadow));
  s.fill({r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, ToPixel(clBtnShadow));
}

}  // namespace tk
