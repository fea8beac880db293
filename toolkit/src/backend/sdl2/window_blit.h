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

}  // namespace tk::sdl
