// Windows bitmap (BMP) decoding and encoding: pure functions over bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "raster/surface.h"

namespace tk::bmp {

struct DecodeResult {
  Surface picture;    // the decoded pixels (0x00RRGGBB); 0 x 0 for a zero-length input
  std::string error;  // empty on success, otherwise the reason in the user's language
  bool ok() const { return error.empty(); }
};

// The colour shown where a file gives no colour: a palette index past the file's palette, and the
// pixels an RLE picture leaves undefined (skipped by a delta, an early end of line or of picture, or
// data that stops early). Black, one of the renderings the public BMP suite accepts.
constexpr Pixel kUndefinedPixel = 0x000000;

// Largest decodable picture, in pixels (the surface limit, 2^28).
constexpr std::size_t kMaxPixels = kMaxSurfacePixels;

// Decodes a whole BMP file held in memory. Never throws for bad input: refusals come back as a reason.
// A zero-length input decodes to an empty picture without an error. Throws EOutOfResources only when the
// memory for an accepted picture cannot be had.
//
// Accepted: info headers of 12 bytes (OS/2 1.x), 16 to 64 (OS/2 2.x, fields past a shortened header
// count as zero), 40, 52, 56, 108 and 124 bytes; 1, 2, 4 and 8 bits with a palette; 16 bits (5-5-5 by
// default); 24 bits; 32 bits (the spare byte ignored); 64 bits (linear s2.13 channels, shown as sRGB);
// bit fields with contiguous masks on 16 and 32 bits, each channel scaled as round(v * 255 / (2^n - 1));
// RLE8, RLE4 and OS/2 RLE24. Alpha is ignored: pictures are shown opaque. Uncompressed rows may be stored
// top-down (negative height); RLE pictures may not. RLE runs and deltas that overrun a row or the top of
// the picture are clipped: nothing is written outside the picture.
DecodeResult Decode(std::span<const std::uint8_t> bytes);
// The same with a lower cap on the pixel count (at most kMaxPixels): pictures above it are refused as
// too large. Fuzzing uses it, since a few bytes of RLE can describe a picture of 2^28 pixels.
DecodeResult Decode(std::span<const std::uint8_t> bytes, std::size_t maxPixels);
// The same, telling `consumed` now and then how far into `bytes` the decoding of uncompressed rows has
// got: bytes before that offset are not read again, so a caller decoding from a file mapping can let
// their pages go and hold only a few megabytes of the file at a time.
DecodeResult Decode(std::span<const std::uint8_t> bytes, std::size_t maxPixels,
                    const std::function<void(std::size_t)>& consumed);

// Encodes a picture as a bottom-up BI_RGB file with a 40-byte header: 24 or 32 bits per pixel, or
// 8 bits with a palette of the picture's colours in ascending order (throws tk::Exception when there
// are more than 256 of them, or for another bit count). An empty picture encodes to no bytes, which
// decodes back to an empty picture.
std::vector<std::uint8_t> Encode(const Surface& picture, int bitsPerPixel = 24);

// Encodes a picture as an RLE8 file (palette as for 8 bits, encoded and absolute runs, an end of line
// after each row but the last, which ends with the end of picture). Throws like Encode.
std::vector<std::uint8_t> EncodeRle8(const Surface& picture);

}  // namespace tk::bmp
