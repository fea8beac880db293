// What the fuzz targets check about a decoded picture, kept out of the coverage-instrumented code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "raster/surface.h"

namespace fuzz {

// Pictures above this many pixels are refused while fuzzing: every seed of the BMP suite fits, and a
// few bytes of RLE can otherwise describe 2^28 pixels whose fresh pages dominate each run.
constexpr std::size_t kMaxPixels = std::size_t{1} << 14;

// Ends the run (a finding) when `condition` is false.
void Check(bool condition);

// Every pixel is 0x00RRGGBB: none is left as the allocator's fill (ASan fills fresh memory with 0xBE).
bool EveryPixelWritten(const tk::Surface& picture);

bool SamePixels(const tk::Surface& a, const tk::Surface& b);

// Encodes `picture` in the way `choice` picks (24, 32, 8 bits, RLE8), decodes the result and checks it
// shows the same pixels. The palette encodings may refuse a picture of more than 256 colours.
void CheckRoundTrip(const tk::Surface& picture, std::uint8_t choice);

}  // namespace fuzz
