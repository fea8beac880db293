// Copies part of a logical client surface onto an SDL surface, each logical pixel as a scale x scale block.
#pragma once
#include <SDL.h>

#include "core/geometry.h"
#include "raster/surface.h"

namespace tk::sdl {

// Copies `area` of `client` (logical pixels, clipped to the client and to what lands on `target`) so
// that its top-left lands at (area.left * scale, area.top * scale) of `target`. Rows go across with
// memcpy when `target` is XRGB8888, like our pixels; any other format is converted. Returns the
// rectangle of `target` that changed (empty when nothing did).
SDL_Rect BlitScaled(const Surface& client, const Rect& area, int scale, SDL_Surface* target);

// The same for a window whose pixels are not a whole number per logical pixel (an output scale of
// 1.5). `target`, an XRGB8888 surface, covers the window, which is `units` large in SDL's units (the
// client's pixels times `scale`); each of its pixels shows the client pixel under its centre. So no
// pixel is a blend of two, and each logical pixel is a block of whole pixels, its sides the factor
// rounded down or up. Returns the rectangle of `target` that changed.
SDL_Rect BlitStretched(const Surface& client, const Rect& area, int scale, Size units, SDL_Surface* target);

}  // namespace tk::sdl
