// RLE8, RLE4 and OS/2 RLE24 pixel data decoded into a surface.
#pragma once
#include <cstdint>
#include <span>

#include "codec/bmp_format.h"
#include "raster/surface.h"

namespace tk::bmp::detail {

// Decodes the RLE stream `data` (from the pixel offset to the end of the file) into `out`, which has
// the format's size. Always succeeds: runs and deltas that overrun a row or the top of the picture are
// clipped, and pixels the data does not set (deltas, early end of line or of picture, data that stops
// early) are kUndefinedPixel (0). With `clear` those are written; without it `out` must start zeroed
// (Surface::zeroed) and they are left alone, so work is bounded by the input length plus the pixels
// the data sets.
void DecodeRle(std::span<const std::uint8_t> data, const Format& format, Surface& out, bool clear);

}  // namespace tk::bmp::detail
