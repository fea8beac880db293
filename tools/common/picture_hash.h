// The integer hash bmpshow's sample picture and the benchmarks' input pictures draw their noise with.
#pragma once
#include <cstdint>

namespace tools {

// Xorshift-multiply rounds: neighbouring inputs give unrelated outputs and one input always the same
// output, so a picture drawn with it looks random yet comes out byte for byte the same on every run.
// drives/c/bitmap3.bmp is drawn with it: changing it changes that file.
constexpr std::uint32_t PictureHash(std::uint32_t v) {
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  return v ^ (v >> 16);
}

}  // namespace tools
