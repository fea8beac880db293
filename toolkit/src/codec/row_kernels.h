// Vector kernels for the common uncompressed row layouts, picked once for the CPU the program runs on.
// Each converts a leading part of a row and returns how many pixels it did; the portable code in
// bmp_rows.cpp finishes the row, so every kernel's result is checked against that code's own.
#pragma once
#include <cstdint>

#include "core/color.h"

namespace tk::bmp::detail {

// One channel of a 16-bit pixel with at most 8 bits: ((v >> from) & max) * mul + add, kept to 16 bits,
// then >> shift, is round(channel * 255 / max) for every channel value.
struct Channel16 {
  std::uint16_t from, max, mul, add, shift;
};

struct RowKernels {
  // B, G, R bytes to 0x00RRGGBB.
  int (*bgr24)(const std::uint8_t* s, Pixel* d, int w);
  // B, G, R, spare to 0x00RRGGBB.
  int (*bgrx32)(const std::uint8_t* s, Pixel* d, int w);
  // One palette index a byte; `palette` has 256 entries.
  int (*index8)(const std::uint8_t* s, Pixel* d, int w, const Pixel* palette);
  // 16-bit pixels, channels red, green, blue.
  int (*narrow16)(const std::uint8_t* s, Pixel* d, int w, const Channel16* rgb);
  // w pixels of one colour (an RLE run).
  int (*fill)(Pixel* d, int w, Pixel colour);
};

// AVX2 where the CPU and system have it, else SSE2 (every x86-64 has it), else kernels that do nothing.
const RowKernels& Kernels();

// Each set this build holds, for tests that hold them against the portable code: the first is the one
// Kernels() picks; sets the CPU cannot run are left out.
int KernelSetCount();
const RowKernels& KernelSet(int i);
const char* KernelSetName(int i);

}  // namespace tk::bmp::detail
