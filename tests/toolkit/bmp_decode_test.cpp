// BMP decoding of files built byte by byte: each pixel layout, header kind, RLE rule and refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "codec/bmp.h"
#include "codec/bmp_format.h"
#include "codec/bmp_rle.h"

namespace {

using tk::Pixel;
using tk_test::BmpFields;
using tk_test::BuildBmp;
using tk_test::PaddedRows;
using Bytes = std::vector<std::uint8_t>;

constexpr Pixel U = tk::bmp::kUndefinedPixel;

// The decoded pixels, top row first.
std::vector<Pixel> PixelsOf(const tk::Surface& s) { return {s.data(), s.data() + s.pixelCount()}; }

tk::Surface DecodeOk(const Bytes& file) {
  tk::bmp::DecodeResult r = tk::bmp::Decode(file);
  EXPECT_TRUE(r.ok()) << r.error;
  return std::move(r.picture);
}

TEST(BmpDecode, ZeroLengthInputIsAnEmptyPicture) {
  const tk::bmp::DecodeResult r = tk::bmp::Decode({});
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.picture.width(), 0);
  EXPECT_EQ(r.picture.height(), 0);
}

// Every uncompressed depth against a pixel-by-pixel reading of random rows, over widths that cover
// every tail of the 4- and 6-pixel vector loops, with random padding bytes, both row orders.
TEST(BmpDecode, UncompressedDepthsMatchAPixelByPixelReading) {
  std::mt19937 rng(7);
  for (int bpp : {1, 2, 4, 8, 24, 32}) {
    for (int width = 1; width <= 37; ++width) {
      for (bool topDown : {false, true}) {
        SCOPED_TRACE("bpp " + std::to_string(bpp) + " width " + std::to_string(width) +
                     (topDown ? " top-down" : ""));
        const int height = 3;
        BmpFields f;
        f.width = width;
        f.height = topDown ? -height : height;
        f.bitsPerPixel = static_cast<std::uint16_t>(bpp);
        if (bpp <= 8) {
          // 8 bits: a palette shorter than the indices can reach.
          const int entries = bpp == 8 ? 200 : 1 << bpp;
          for (int i = 0; i < entries; ++i) f.palette.push_back(rng() & 0xFFFFFF);
          f.colorsUsed = static_cast<std::uint32_t>(entries);
        }
        const std::size_t stride = (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
        f.pixels.resize(stride * height);
        for (auto& b : f.pixels) b = static_cast<std::uint8_t>(rng());

        std::vector<Pixel> expected;
        for (int y = 0; y < height; ++y) {
          const std::uint8_t* row = &f.pixels[stride * (topDown ? y : height - 1 - y)];
          for (int x = 0; x < width; ++x) {
            if (bpp <= 8) {
              const int bit = x * bpp;
              const int index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
              expected.push_back(index < static_cast<int>(f.palette.size()) ? f.palette[index] : U);
            } else {
              const std::uint8_t* p = row + x * (bpp / 8);
              expected.push_back((Pixel{p[2]} << 16) | (Pixel{p[1]} << 8) | p[0]);
            }
          }
        }
        const tk::Surface s = DecodeOk(BuildBmp(f));
        ASSERT_EQ(s.width(), width);
        ASSERT_EQ(s.height(), height);
        EXPECT_EQ(PixelsOf(s), expected);
      }
    }
  }
}

struct FieldCase {
  const char* name;
  std::uint16_t bpp;
  std::uint32_t headerSize;
  std::uint32_t compression;
  std::vector<std::uint32_t> masks;
  std::uint32_t raw;  // one pixel's stored value
  Pixel expected;
};

// Channels scale as round(v * 255 / (2^n - 1)).
TEST(BmpDecode, SixteenAndThirtyTwoBitChannelsScaleByRounding) {
  const std::vector<FieldCase> cases = {
      {"5-5-5 default, white", 16, 40, 0, {}, 0x7FFF, 0xFFFFFF},
      {"5-5-5 default, top bit ignored", 16, 40, 0, {}, 0x8000, 0x000000},
      {"5-5-5 default, rounding", 16, 40, 0, {}, (15u << 10) | (1u << 5) | 30u, 0x7B08F7},
      {"5-6-5", 16, 40, 3, {0xF800, 0x07E0, 0x001F}, (1u << 11) | (32u << 5), 0x088200},
      {"blue mask empty", 16, 40, 3, {0xF800, 0x07E0, 0}, 0xFFFF, 0xFFFF00},
      {"one-bit red", 16, 40, 3, {0x8000, 0x7FE0, 0x001F}, 0x8000, 0xFF0000},
      {"x-b-g-r in the high bytes", 32, 40, 3, {0xFF000000, 0x00FF0000, 0x0000FF00}, 0x11223344, 0x112233},
      {"10-10-10",
       32,
       40,
       3,
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       (1023u << 20) | (512u << 10) | 1u,
       0xFF8000},
      {"7-18-7", 32, 40, 3, {0xFE000000, 0x01FFFF80, 0x0000007F}, 0xFF000000, 0xFF8000},
      {"masks in a 52-byte header", 32, 52, 3, {0x0000FF, 0x00FF00, 0xFF0000}, 0x00332211, 0x112233},
      {"masks in a 56-byte header",
       32,
       56,
       3,
       {0x0000FF, 0x00FF00, 0xFF0000, 0xFF000000},
       0xAA332211,
       0x112233},
      {"masks in a 108-byte header", 16, 108, 3, {0x000F, 0x00F0, 0x0F00, 0xF000}, 0xF0F0, 0x00FF00},
      {"masks in a 124-byte header", 32, 124, 3, {0x0000FF, 0x00FF00, 0xFF0000}, 0x00332211, 0x112233},
      {"alpha bit fields after a 40-byte header",
       32,
       40,
       6,
       {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
       0x80123456,
       0x123456},
      {"32-bit BI_RGB: spare byte ignored", 32, 40, 0, {}, 0xFF123456, 0x123456},
      {"BI_RGB ignores a v5 header's masks", 32, 124, 0, {0xFF, 0xFF00, 0xFF0000}, 0x00123456, 0x123456},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFields f;
    f.bitsPerPixel = c.bpp;
    f.headerSize = c.headerSize;
    f.compression = c.compression;
    f.masks = c.masks;
    f.pixels = {static_cast<std::uint8_t>(c.raw), static_cast<std::uint8_t>(c.raw >> 8),
                static_cast<std::uint8_t>(c.raw >> 16), static_cast<std::uint8_t>(c.raw >> 24)};
    EXPECT_EQ(PixelsOf(DecodeOk(BuildBmp(f))), std::vector<Pixel>{c.expected});
  }
}

TEST(BmpDecode, SixtyFourBitLinearChannelsAreShownAsSrgb) {
  BmpFields f;
  f.bitsPerPixel = 64;
  f.width = 2;
  auto put = [&](std::uint16_t v) {
    f.pixels.push_back(static_cast<std::uint8_t>(v));
    f.pixels.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  // B, G, R, A: 1.0 and beyond is 255, 0.5 is 188 after the sRGB curve, negative is 0.
  for (std::uint16_t v : {0xFFFF, 4096, 8192, 0}) put(v);
  for (std::uint16_t v : {0, 0, 9000, 8192}) put(v);
  EXPECT_EQ(PixelsOf(DecodeOk(BuildBmp(f))), (std::vector<Pixel>{0xFFBC00, 0xFF0000}));
}

TEST(BmpDecode, Os2HeadersAndPaletteRules) {
  const std::vector<std::uint32_t> pal = {0x102030, 0x405060, 0x708090};
  {
    SCOPED_TRACE("OS/2 1.x: 3-byte entries, the palette's length taken from the pixel offset");
    BmpFields f;
    f.headerSize = 12;
    f.bitsPerPixel = 8;
    f.width = 4;
    f.palette = pal;
    f.pixels = {0, 1, 2, 3};
    EXPECT_EQ(PixelsOf(DecodeOk(BuildBmp(f))), (std::vector<Pixel>{pal[0], pal[1], pal[2], U}));
  }
  {
    SCOPED_TRACE("OS/2 2.x shortened to 16 bytes: compression and colours used count as zero");
    BmpFields f;
    f.headerSize = 16;
    f.bitsPerPixel = 8;
    f.width = 4;
    f.palette = pal;
    f.pixels = {2, 1, 0, 200};
    EXPECT_EQ(PixelsOf(DecodeOk(BuildBmp(f))), (std::vector<Pixel>{pal[2], pal[1], pal[0], U}));
  }
  {
    SCOPED_TRACE("colours used larger than the depth allows; unused bytes before the pixel offset");
    BmpFields f;
    f.bitsPerPixel = 1;
    f.width = 3;
    f.colorsUsed = 3;
    f.palette = pal;
    f.gap = 7;
    f.fileSizeField = 0xDEADBEEF;  // ignored
    f.pixels = PaddedRows({{0b01000000}});
    EXPECT_EQ(PixelsOf(DecodeOk(BuildBmp(f))), (std::vector<Pixel>{pal[0], pal[1], pal[0]}));
  }
  {
    SCOPED_TRACE("palette longer than 2^bits: an 8-bit file declaring 300 colours reads the first 256");
    BmpFields f;
    f.bitsPerPixel = 8;
    f.width = 3;
    for (std::uint32_t i = 0; i < 300; ++i) f.palette.push_back((i * 0x010203u + 0x405060u) & 0xFFFFFF);
    f.colorsUsed = 300;
    f.pixels = PaddedRows({{0, 255, 128}});
    EXPECT_EQ(PixelsOf(DecodeOk(BuildBmp(f))),
              (std::vector<Pixel>{f.palette[0], f.palette[255], f.palette[128]}));
  }
}

// Every 16-bit value, in pictures small enough to be converted channel by channel and large enough
// for the lookup table, which is kept from one decode to the next: each mask set in turn must get its
// own channels, also when it comes back after another.
TEST(BmpDecode, SixteenBitPicturesOfEverySizeFollowTheirMasks) {
  struct MaskSet {
    const char* name;
    std::vector<std::uint32_t> masks;  // none: BI_RGB, the 5-5-5 default
  };
  const std::vector<MaskSet> sets = {
      {"5-6-5", {0xF800, 0x07E0, 0x001F}},  {"5-5-5 default", {}},
      {"4-4-4", {0x0F00, 0x00F0, 0x000F}},  {"5-6-5 again", {0xF800, 0x07E0, 0x001F}},
      {"1-10-5", {0x8000, 0x7FE0, 0x001F}}, {"blue only, 16 bits", {0, 0, 0xFFFF}},
  };
  auto channel = [](std::uint32_t v, std::uint32_t mask) -> std::uint32_t {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const std::uint64_t max = mask >> shift;
    return static_cast<std::uint32_t>((((v & mask) >> shift) * 510 + max) / (2 * max));
  };
  for (const MaskSet& set : sets) {
    for (int side : {16, 256}) {
      SCOPED_TRACE(std::string(set.name) + ", " + std::to_string(side) + " x " + std::to_string(side));
      const std::vector<std::uint32_t> masks =
          set.masks.empty() ? std::vector<std::uint32_t>{0x7C00, 0x03E0, 0x001F} : set.masks;
      BmpFields f;
      f.bitsPerPixel = 16;
      f.compression = set.masks.empty() ? 0 : 3;
      f.masks = set.masks;
      f.width = side;
      f.height = -side;  // top-down: stored value n is pixel n
      std::vector<Pixel> expected;
      for (int n = 0; n < side * side; ++n) {
        const std::uint32_t v =
            (static_cast<std::uint32_t>(n) * 40503u + 7u) & 0xFFFF;  // all values at 256 x 256
        f.pixels.push_back(static_cast<std::uint8_t>(v));
        f.pixels.push_back(static_cast<std::uint8_t>(v >> 8));
        expected.push_back(channel(v, masks[0]) << 16 | channel(v, masks[1]) << 8 | channel(v, masks[2]));
      }
      EXPECT_EQ(PixelsOf(DecodeOk(BuildBmp(f))), expected);
    }
  }
}

TEST(BmpDecode, TheLastRowNeedsNoPadding) {
  BmpFields f;
  f.width = 1;
  f.height = 2;
  f.pixels = {1, 2, 3, 0, 4, 5, 6};  // 4-byte first row, 3-byte last row
  EXPECT_EQ(PixelsOf(DecodeOk(BuildBmp(f))), (std::vector<Pixel>{0x060504, 0x030201}));
  f.pixels.pop_back();
  EXPECT_EQ(tk::bmp::Decode(BuildBmp(f)).error, "the pixel data is cut short (7 bytes needed, 6 present)");
}

// ---- RLE ----

const std::vector<std::uint32_t> kRlePalette = {0x102030, 0xFF0000, 0x00FF00, 0x0000FF};
constexpr Pixel P0 = 0x102030, P1 = 0xFF0000, P2 = 0x00FF00, P3 = 0x0000FF;

Bytes RleFile(int width, int height, std::uint32_t compression, Bytes data) {
  BmpFields f;
  f.width = width;
  f.height = height;
  f.compression = compression;
  f.bitsPerPixel = compression == 1 ? 8 : 4;
  f.palette = kRlePalette;
  f.pixels = std::move(data);
  return BuildBmp(f);
}

// The picture both ways the decoder fills RLE pictures: onto fresh zeroed memory, leaving what the data
// skips, and onto memory holding old pixels, clearing what it skips. Both must agree.
std::vector<Pixel> RlePixels(const Bytes& file) {
  tk::bmp::detail::Format f;
  EXPECT_EQ(tk::bmp::detail::ParseFormat(file, tk::bmp::kMaxPixels, f), "");
  const std::span<const std::uint8_t> data = std::span<const std::uint8_t>(file).subspan(f.pixelOffset);
  tk::Surface fresh = tk::Surface::zeroed(f.width, f.height);
  tk::bmp::detail::DecodeRle(data, f, fresh, false);
  tk::Surface used(f.width, f.height, 0xABCDEF);
  tk::bmp::detail::DecodeRle(data, f, used, true);
  EXPECT_EQ(PixelsOf(used), PixelsOf(fresh)) << "decoding onto old pixels";
  EXPECT_EQ(PixelsOf(DecodeOk(file)), PixelsOf(fresh)) << "the decoder's own choice";
  return PixelsOf(fresh);
}

struct RleCase {
  const char* name;
  int width, height;
  Bytes data;
  std::vector<Pixel> expected;  // top row first
};

TEST(BmpDecode, Rle8RunsDeltasAndClipping) {
  const std::vector<RleCase> cases = {
      {"encoded, absolute with padding, delta, end of line and of picture",
       4,
       3,
       {3, 1, 0, 0, /**/ 0, 3, 2, 3, 1, 0, 1, 2, 0, 0, /**/ 0, 2, 1, 0, 2, 3, 0, 1},
       {U, P3, P3, U, /**/ P2, P3, P1, P2, /**/ P1, P1, P1, U}},
      {"a delta up marks what it passes over", 3, 3, {0, 2, 2, 1, 1, 1, 0, 1}, {U, U, U, U, U, P1, U, U, U}},
      {"a run past the row's end is clipped, not wrapped",
       3,
       2,
       {5, 1, 0, 0, 1, 2, 0, 1},
       {P2, U, U, P1, P1, P1}},
      {"an absolute run past the row's end is clipped",
       3,
       2,
       {0, 5, 1, 2, 3, 1, 2, 0, 0, 0, 1, 3, 0, 1},
       {P3, U, U, P1, P2, P3}},
      {"a delta past the row's end stops at it",
       3,
       2,
       {0, 2, 10, 0, 1, 1, 0, 0, 3, 2, 0, 1},
       {P2, P2, P2, U, U, U}},
      {"data past the top is ignored", 2, 1, {2, 1, 0, 0, 2, 2, 0, 5, 3, 3, 3, 3, 3, 0, 0, 1}, {P1, P1}},
      {"a delta past the top ignores what follows", 2, 2, {1, 1, 0, 2, 0, 9, 2, 2, 0, 1}, {U, U, P1, U}},
      {"data that stops without an end of picture leaves the rest undefined", 2, 2, {1, 2}, {U, U, P2, U}},
      {"data that stops inside an absolute run keeps what is there", 4, 1, {0, 4, 3, 2}, {P3, P2, U, U}},
      {"a missing pad byte at the very end is harmless", 3, 1, {0, 3, 1, 2, 3}, {P1, P2, P3}},
      {"an index past the palette is undefined", 2, 1, {1, 0, 1, 9, 0, 1}, {P0, U}},
  };
  for (const RleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RlePixels(RleFile(c.width, c.height, 1, c.data)), c.expected);
  }
}

TEST(BmpDecode, Rle4AlternatesNibbles) {
  const std::vector<RleCase> cases = {
      {"encoded runs alternate the two nibbles; absolute runs are read nibble by nibble",
       5,
       2,
       {5, 0x12, 0, 0, /**/ 0, 5, 0x31, 0x20, 0x10, 0, 0, 1},
       {P3, P1, P2, P0, P1, /**/ P1, P2, P1, P2, P1}},
      {"an encoded run past the row's end is clipped", 3, 1, {7, 0x23, 0, 1}, {P2, P3, P2}},
  };
  for (const RleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RlePixels(RleFile(c.width, c.height, 2, c.data)), c.expected);
  }
}

TEST(BmpDecode, Os2Rle24RunsCarryBgrTriples) {
  BmpFields f;
  f.headerSize = 64;
  f.width = 3;
  f.height = 2;
  f.bitsPerPixel = 24;
  f.compression = 4;
  f.pixels = {
      2, 0x30, 0x20, 0x10,                          // two pixels of 0x102030
      0, 0,                                         // end of line
      0, 3,    1,    2,    3, 4, 5, 6, 7, 8, 9, 0,  // absolute run of three, padded
      0, 1,                                         // end of picture
  };
  EXPECT_EQ(RlePixels(BuildBmp(f)),
            (std::vector<Pixel>{0x030201, 0x060504, 0x090807, 0x102030, 0x102030, U}));
}

// Work is bounded by the input: a long stream of no-op commands on a tiny picture ends promptly.
TEST(BmpDecode, RleNoOpStreamsEnd) {
  Bytes data;
  for (int i = 0; i < 200000; ++i) data.insert(data.end(), {0, 2, 0, 0, 0, 0, 200, 1});
  EXPECT_EQ(RlePixels(RleFile(1, 1, 1, data)), std::vector<Pixel>{U});
}

// ---- Refusals ----

struct RefusalCase {
  const char* name;
  Bytes file;
  std::string reason;  // a substring of the reason
};

BmpFields Small8Bit() {
  BmpFields f;
  f.bitsPerPixel = 8;
  f.width = 2;
  f.height = 2;
  f.palette = {0, 0xFFFFFF};
  f.colorsUsed = 2;
  f.pixels = PaddedRows({{0, 1}, {1, 0}});
  return f;
}

template <typename Change>
Bytes Changed(Change change) {
  BmpFields f = Small8Bit();
  change(f);
  return BuildBmp(f);
}

TEST(BmpDecode, RefusalsNameTheirReason) {
  Bytes notBm = BuildBmp(Small8Bit());
  notBm[0] = 'B';
  notBm[1] = 'A';
  Bytes cutHeader = BuildBmp(Small8Bit());
  cutHeader.resize(40);
  Bytes cutMasks = Changed([](BmpFields& f) {
    f.bitsPerPixel = 16;
    f.compression = 3;
    f.masks = {0xF800, 0x07E0, 0x001F};
    f.palette.clear();
    f.pixels.clear();
  });
  cutMasks.resize(14 + 40 + 8);
  Bytes cutPalette = BuildBmp(Small8Bit());
  cutPalette.resize(14 + 40 + 6);
  const std::vector<RefusalCase> cases = {
      {"shorter than the headers", {'B', 'M', 0, 0, 0, 0, 0}, "too short to hold the bitmap headers"},
      {"another signature", notBm, "does not start with the bitmap signature"},
      {"a 66-byte header", Changed([](BmpFields& f) { f.headerSize = 66; }), "unknown size (66 bytes)"},
      {"a 200-byte header", Changed([](BmpFields& f) { f.headerSize = 200; }), "unknown size (200 bytes)"},
      {"a header cut short", cutHeader, "ends inside the bitmap header"},
      {"two planes", Changed([](BmpFields& f) { f.planes = 2; }), "plane count is 2"},
      {"zero width", Changed([](BmpFields& f) { f.width = 0; }), "the width is 0"},
      {"negative width", Changed([](BmpFields& f) { f.width = -2; }), "the width is -2"},
      {"zero height", Changed([](BmpFields& f) { f.height = 0; }), "the height is 0"},
      {"3 bits per pixel", Changed([](BmpFields& f) { f.bitsPerPixel = 3; }), "bit count of 3"},
      {"0 bits per pixel", Changed([](BmpFields& f) { f.bitsPerPixel = 0; }), "bit count of 0"},
      {"RLE8 at 4 bits", Changed([](BmpFields& f) { f.compression = 1, f.bitsPerPixel = 4; }),
       "RLE8 compression needs 8 bits per pixel, not 4"},
      {"RLE4 at 8 bits", Changed([](BmpFields& f) { f.compression = 2; }),
       "RLE4 compression needs 4 bits per pixel, not 8"},
      {"bit fields at 24 bits", Changed([](BmpFields& f) { f.compression = 3, f.bitsPerPixel = 24; }),
       "bit-field pixels need 16 or 32 bits, not 24"},
      {"embedded JPEG", Changed([](BmpFields& f) { f.compression = 4; }), "embedded JPEG"},
      {"embedded PNG", Changed([](BmpFields& f) { f.compression = 5; }), "embedded PNG"},
      {"OS/2 Huffman 1D",
       Changed([](BmpFields& f) { f.headerSize = 64, f.compression = 3, f.bitsPerPixel = 1; }), "Huffman 1D"},
      {"RLE24 at 8 bits", Changed([](BmpFields& f) { f.headerSize = 64, f.compression = 4; }),
       "RLE24 compression needs 24 bits per pixel, not 8"},
      {"an unknown compression", Changed([](BmpFields& f) { f.compression = 11; }), "compression method 11"},
      {"RLE stored top-down", Changed([](BmpFields& f) { f.compression = 1, f.height = -2; }), "top-down"},
      {"more pixels than the cap", Changed([](BmpFields& f) { f.width = 16385, f.height = 16384; }),
       "too large (16385 x 16384 pixels)"},
      {"colour masks cut short", cutMasks, "ends inside the colour masks"},
      {"a mask with a hole", Changed([](BmpFields& f) {
         f.bitsPerPixel = 16, f.compression = 3, f.palette.clear(), f.masks = {0xF00F, 0x0F00, 0x00F0};
       }),
       "the red mask 0x0000F00F is not contiguous"},
      {"pixels offset into the headers", Changed([](BmpFields& f) { f.pixelOffset = 50; }),
       "offset (50) points into the headers"},
      {"pixels offset past the end", Changed([](BmpFields& f) { f.pixelOffset = 5000; }),
       "offset (5000) lies past the end of the file"},
      {"a palette cut short", cutPalette, "the file ends inside the palette"},
      {"no palette", Changed([](BmpFields& f) { f.palette.clear(); }), "the palette is missing"},
      // Checked before any memory is allocated: 2^28 pixels claimed, 8 bytes present.
      {"pixels cut short", Changed([](BmpFields& f) { f.width = 16384, f.height = 16384; }),
       "pixel data is cut short (268435456 bytes needed, 8 present)"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const tk::bmp::DecodeResult r = tk::bmp::Decode(c.file);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << "reason: " << r.error;
    EXPECT_TRUE(r.picture.empty());
  }
}

TEST(BmpDecode, ALowerPixelCapRefusesLargerPictures) {
  BmpFields f = Small8Bit();  // 2 x 2
  const Bytes file = BuildBmp(f);
  EXPECT_TRUE(tk::bmp::Decode(file, 4).ok());
  EXPECT_EQ(tk::bmp::Decode(file, 3).error, "the picture is too large (2 x 2 pixels)");
}

}  // namespace
