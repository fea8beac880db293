// Windows bitmap (BMP) decoding and encoding: pure functions over bytes.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "raster/surface.h"

namespace tk::bmp {

struct DecodeResult {
  Surface picture;     // the decoded pixels (0x00RRGGBB); 0 x 0 for a zero-length input
  std::string error;   // empty on success, otherwise the reason, e.g. "RLE data runs past the end of the picture"
  bool ok() const { return error.empty(); }
};

// Decodes a whole BMP file held in memory. Never throws for bad input: refusals come back as a reason.
// A zero-length input decodes to an empty picture without an error.
DecodeResult Decode(std::span<const std::uint8_t> bytes);

// Encodes a picture as a bottom-up BI_RGB file with a 40-byte header: 24 or 32 bits per pixel, or
// 8 bits with a palette built from the picture's colours (throws tk::Exception when there are more
// than 256 of them).
std::vector<std::uint8_t> Encode(const Surface& picture, int bitsPerPixel = 24);

}  // namespace tk::bmp
