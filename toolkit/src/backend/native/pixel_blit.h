// Copies part of a logical client surface into a window's pixel memory, each logical pixel as a block
// of device pixels: the one pixel replication both SDL back ends use, for their own buffers and for
// SDL's window surfaces.
#pragma once
#include "core/geometry.h"
#include "raster/surface.h"

namespace tk::native {

// Pixel memory to draw into: `width` x `height` pixels, `pitch` bytes from one row to the next.
struct PixelTarget {
  void* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  int bytesPerPixel = 4;
  // Writes `count` of our pixels (0x00RRGGBB) in the target's format at `out`; null when the target
  // holds our format, which then takes whole rows with memcpy.
  void (*convert)(const Pixel* from, int count, void* out, void* context) = nullptr;
  void* context = nullptr;
};

// Copies `area` of `client` (logical pixels, clipped to the client and to what lands on `target`) so
// that its top-left lands at (area.left * scale, area.top * scale) of `target`. Returns the rectangle
// of `target` that changed (empty when nothing did).
Rect BlitScaled(const Surface& client, const Rect& area, int scale, const PixelTarget& target);

// The same for a window whose pixels are not a whole number per logical pixel (an output scale of
// 1.5). `target` covers the window, which is `units` large in the window system's units
// (the client's pixels times `scale`); each of its pixels shows the client pixel under its centre. So
// no pixel is a blend of two, and each logical pixel is a block of whole pixels, its sides the factor
// rounded down or up. Returns the rectangle of `target` that changed.
Rect BlitStretched(const Surface& client, const Rect& area, int scale, Size units, const PixelTarget& target);

// Either of the two for a window `units` large whose pixels are `target` (SDL's window surface, which
// SDL 2.26 makes as large as the units and SDL 2.30 and later, like SDL 3, as large as the output's
// pixels): whole blocks where the pixels are the same whole multiple of the units both ways, otherwise
// each pixel the client pixel under its centre.
Rect BlitToWindow(const Surface& client, const Rect& area, int scale, Size units, const PixelTarget& target);

}  // namespace tk::native
