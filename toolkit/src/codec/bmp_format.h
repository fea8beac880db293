// The picture a BMP file's headers describe, read and checked before any pixel memory is allocated.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "core/color.h"

namespace tk::bmp::detail {

enum class Storage { kRgb, kBitFields, kRle4, kRle8, kRle24 };

// Where one colour channel sits in a 16- or 32-bit pixel; bits == 0 for a channel the masks leave out.
struct ChannelMask {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

struct Format {
  int width = 0;
  int height = 0;  // rows; always positive
  bool topDown = false;
  int bitsPerPixel = 0;
  Storage storage = Storage::kRgb;
  ChannelMask red, green, blue;  // bit fields, or the 16-bit 5-5-5 default
  // Indexed by the pixel value, so no index can reach past it; entries the file does not give are
  // kUndefinedPixel.
  std::array<Pixel, 256> palette{};
  int paletteSize = 0;
  std::size_t pixelOffset = 0;  // where the pixel data starts in the file
  std::size_t rowStride = 0;    // bytes per stored row, uncompressed storage only
  // Not from the headers: when set by the caller, told now and then while uncompressed rows are
  // decoded how far into the file they have got (never backwards; no byte before it is read again).
  const std::function<void(std::size_t)>* consumed = nullptr;
};

// Reads the headers of `file` into `format`. Returns the reason for refusing the file, in the user's
// language (core/translation.h), or "" when the picture can be decoded: at most `maxPixels` pixels
// and, for uncompressed storage, every row in the file.
std::string ParseFormat(std::span<const std::uint8_t> file, std::size_t maxPixels, Format& format);

// RLE data is read up to this many bytes per pixel and per row, plus the end of picture: more than any
// encoding of the picture needs (a run of one pixel takes 2 bytes, 4 in RLE24; an absolute run of n
// pixels at most 4n; a delta over n >= 1 pixels 4; an end of line 2). What follows is never looked at.
constexpr std::uint64_t kMaxRleBytesPerPixel = 4;
constexpr std::uint64_t kMaxRleBytesPerRow = 4;

// How many leading bytes of a file, judged from its first kHeadBytes (or all of a shorter file), the
// decoder may need: the pixel offset plus every stored row, or the RLE bound above. Decoding the first
// min(file size, this) bytes gives what decoding the whole file would, unless RLE data wastes bytes on
// runs that write nothing. For headers refused already, the head's own size.
constexpr std::size_t kHeadBytes = 14 + 124;
std::uint64_t BytesToRead(std::span<const std::uint8_t> head);

}  // namespace tk::bmp::detail
