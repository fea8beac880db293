// Colour words (0x00BBGGRR, as the programs see them) and the pixels we store (0x00RRGGBB).
#pragma once
#include <cstdint>

namespace tk {

// A colour word as the programs use it: 0x00BBGGRR.
using TColor = std::int32_t;

// A stored pixel: 0x00RRGGBB, the layout SDL's X11 window surfaces present (XRGB8888),
// so presenting needs no per-pixel conversion. Conversion happens at the TColor boundary.
using Pixel = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clAqua = 0xFFFF00;
// Returned for a point outside a surface; never equal to any 0x00BBGGRR colour.
constexpr TColor clInvalid = -1;

constexpr Pixel ToPixel(TColor c) {
  const auto u = static_cast<std::uint32_t>(c);
  return ((u & 0xFFu) << 16) | (u & 0xFF00u) | ((u >> 16) & 0xFFu);
}

constexpr TColor ToColor(Pixel p) {
  return static_cast<TColor>(((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu));
}

constexpr Pixel kWhitePixel = 0x00FFFFFF;

}  // namespace tk
