// A client picture for the tests of presenting and blitting: every pixel differs from its neighbours,
// so a pixel copied from the wrong place shows.
#pragma once
#include "raster/surface.h"

namespace tk_test {

// `salt` flips bits of every pixel, for a second picture unlike the first everywhere.
inline tk::Surface Pattern(int width, int height, tk::Pixel salt = 0) {
  tk::Surface s(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      s.setPixel(x, y, (static_cast<tk::Pixel>(x) << 16 | y << 8 | 0x5A) ^ salt);
  return s;
}

}  // namespace tk_test
