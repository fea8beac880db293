// BMP encoding: exact bytes of small files, and round trips through the decoder.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "codec/bmp.h"
#include "core/error.h"

namespace {

using tk::Pixel;
using Bytes = std::vector<std::uint8_t>;

tk::Surface Picture(int w, int h, const std::vector<Pixel>& topRowFirst) {
  tk::Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.setPixel(x, y, topRowFirst[static_cast<std::size_t>(y) * w + x]);
  return s;
}

std::vector<Pixel> PixelsOf(const tk::Surface& s) { return {s.data(), s.data() + s.pixelCount()}; }

std::uint32_t U32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(BmpEncode, TwentyFourBitFileBytes) {
  const Bytes file = tk::bmp::Encode(Picture(3, 2,
                                             {0x010203, 0x040506, 0x070809,  //
                                              0x0A0B0C, 0x0D0E0F, 0x101112}),
                                     24);
  ASSERT_EQ(file.size(), 54u + 2 * 12);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(U32(file, 2), file.size());
  EXPECT_EQ(U32(file, 10), 54u);  // pixel offset
  EXPECT_EQ(U32(file, 14), 40u);  // header size
  EXPECT_EQ(U32(file, 18), 3u);
  EXPECT_EQ(U32(file, 22), 2u);  // positive height: bottom-up
  EXPECT_EQ(U32(file, 26), 1u | (24u << 16));
  EXPECT_EQ(U32(file, 30), 0u);  // BI_RGB
  EXPECT_EQ(U32(file, 34), 24u);
  const Bytes pixels(file.begin() + 54, file.end());
  EXPECT_EQ(pixels, (Bytes{0x0C, 0x0B, 0x0A, 0x0F, 0x0E, 0x0D, 0x12, 0x11, 0x10, 0, 0, 0,  // bottom row
                           0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0}));
}

TEST(BmpEncode, EightBitPaletteHoldsThePicturesColoursInOrder) {
  const Bytes file = tk::bmp::Encode(Picture(3, 1, {0xFF0000, 0x0000FF, 0xFF0000}), 8);
  EXPECT_EQ(U32(file, 10), 54u + 2 * 4);
  EXPECT_EQ(U32(file, 46), 2u);  // colours used
  EXPECT_EQ(Bytes(file.begin() + 54, file.end()), (Bytes{0xFF, 0, 0, 0, 0, 0, 0xFF, 0, /**/ 1, 0, 1, 0}));
}

// Pixel values equal to their palette indices (the palette is sorted), so the stream reads plainly.
TEST(BmpEncode, Rle8UsesEncodedAndAbsoluteRuns) {
  const Bytes file = tk::bmp::EncodeRle8(Picture(13, 2, {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 1, 2, 1,  //
                                                         3, 1, 2, 3, 4, 5, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(U32(file, 30), 1u);  // BI_RLE8
  const std::size_t offset = U32(file, 10);
  EXPECT_EQ(offset, 54u + 6 * 4);
  EXPECT_EQ(U32(file, 34), file.size() - offset);
  EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(offset), file.end()),
            (Bytes{
                0, 6, 3, 1, 2, 3, 4, 5, 7, 1, 0, 0,  // bottom row: absolute 6, run of 7, end of line
                4, 0, 0, 4, 1, 2, 3, 4, 2, 5, 0, 3,  // top row: run, absolute 4, run, absolute 3
                1, 2, 1, 0, 0, 1,                    // (padded), end of picture
            }));
}

TEST(BmpEncode, RoundTripsThroughTheDecoder) {
  std::mt19937 rng(11);
  for (int colours : {1, 2, 200, 256}) {
    std::vector<Pixel> palette;
    for (int i = 0; i < colours; ++i) palette.push_back(rng() & 0xFFFFFF);
    for (auto [w, h] : {std::pair{1, 1}, {2, 3}, {5, 7}, {13, 2}, {300, 4}, {1, 40}}) {
      tk::Surface picture(w, h);
      Pixel p = palette[0];
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (rng() % 3 == 0) p = palette[rng() % palette.size()];  // runs and literal stretches
          picture.setPixel(x, y, p);
        }
      }
      for (int mode : {8, 24, 32, -8}) {  // -8: RLE8
        SCOPED_TRACE(std::to_string(colours) + " colours, " + std::to_string(w) + " x " + std::to_string(h) +
                     ", mode " + std::to_string(mode));
        const Bytes file = mode < 0 ? tk::bmp::EncodeRle8(picture) : tk::bmp::Encode(picture, mode);
        const tk::bmp::DecodeResult r = tk::bmp::Decode(file);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.picture.size(), picture.size());
        EXPECT_EQ(PixelsOf(r.picture), PixelsOf(picture));
      }
    }
  }
}

TEST(BmpEncode, EmptyPictureIsNoBytesAndDecodesBackEmpty) {
  EXPECT_TRUE(tk::bmp::Encode(tk::Surface(), 24).empty());
  EXPECT_TRUE(tk::bmp::EncodeRle8(tk::Surface()).empty());
  EXPECT_TRUE(tk::bmp::Decode(tk::bmp::Encode(tk::Surface(), 8)).picture.empty());
}

TEST(BmpEncode, RefusesWhatItCannotWrite) {
  tk::Surface manyColours(257, 1);
  for (int x = 0; x < 257; ++x) manyColours.setPixel(x, 0, static_cast<Pixel>(x));
  EXPECT_THROW(tk::bmp::Encode(manyColours, 8), tk::Exception);
  EXPECT_THROW(tk::bmp::EncodeRle8(manyColours), tk::Exception);
  EXPECT_NO_THROW(tk::bmp::Encode(manyColours, 24));
  EXPECT_THROW(tk::bmp::Encode(tk::Surface(1, 1), 16), tk::Exception);
}

}  // namespace
