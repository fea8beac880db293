// Uncompressed BMP pixel rows (palette, 16-, 24-, 32- and 64-bit) converted to our pixels.
#pragma once
#include <cstdint>
#include <span>

#include "codec/bmp_format.h"
#include "raster/surface.h"

namespace tk::bmp::detail {

// Converts every stored row into `out`, which has the format's size. ParseFormat has checked that
// `file` holds all the rows.
void DecodeRows(std::span<const std::uint8_t> file, const Format& format, Surface& out);

}  // namespace tk::bmp::detail
